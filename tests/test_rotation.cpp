/*
 * Checks turns of a value about a point in two dimensions and about an axis in three and four. One
 * route sends a request through calculate and splits the answer into trace lines and result text,
 * which are compared letter for letter. The other calls rotate_about_axis directly and compares
 * signed components within a tolerance. Expected values come from fixed cases, from properties
 * such as a full turn giving the value back, and, in R3, from a formula worked out here
 * separately. Extreme magnitudes and angles are then run to see that no "inf" or "nan" reaches the
 * text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "operations/rotation.h"
#include "tests/engine_support.h"
#include "notation/number_text.h"
#include "tolmark/opposite_values.h"

using namespace tolmark;

namespace {

using Terms = std::vector<std::string>;

struct Rotated {
    std::string rendered;  // the shown result, as the batch edition answers it
    std::string printed;   // the lines the operation showed of its own (the trace line)
};

// Only the exact name "Rotication" selects that operation; other text runs as Rotation. The
// Session is built anew for each call, so one case cannot influence the next. The dimension has to
// be numeric text, because std::stoi throws on anything else.
Rotated run_rotation(const std::string& dim, const std::string& operation, const Terms& axis,
                     const Terms& value, double degrees) {
    Session session;
    session.dimension = std::stoi(dim);
    Request request;
    request.operation = operation == "Rotication" ? Operation::rotication : Operation::rotation;
    request.axis = terms_of(axis);
    request.value = terms_of(value);
    request.degrees = degrees;
    const Answer answer = calculate(request, session);
    Rotated rotated;
    // Trace lines and the result arrive in one list and are told apart by kind. EXPECT_EQ does not
    // stop the loop, so an entry of some third kind fails the test and its text still lands in
    // rendered.
    for (const Shown& shown : answer.shown) {
        if (shown.kind == Shown::Kind::line) {
            rotated.printed += shown.text + "\n";
        } else {
            EXPECT_EQ(shown.kind, Shown::Kind::result);
            rotated.rendered += shown.text;
        }
    }
    return rotated;
}

std::string rendered(const std::string& dim, const Terms& axis, const Terms& value, double degrees,
                     const std::string& operation = "Rotation") {
    return run_rotation(dim, operation, axis, value, degrees).rendered;
}

// The signed components of the result before it is shown (R3, R4).
std::array<double, 4> rotated_values(const std::string& dim, const Terms& axis, const Terms& value,
                                     double degrees) {
    // The axis is accumulated into one vector before the call, while the value goes in as terms.
    // Skipping calculate yields the doubles themselves, which the tolerance checks need.
    const ComponentVector v = rotate_about_axis(accumulate_terms(terms_of(axis)), terms_of(value),
                                                degrees, false, std::stoi(dim));
    std::array<double, 4> values{};
    for (int c = 0; c < 4; ++c)
        values[c] = signed_value(v, c);
    return values;
}

// The value as the vector it accumulates to, signed.
std::array<double, 4> values_of(const Terms& value) {
    const ComponentVector v = accumulate_terms(terms_of(value));
    return {signed_value(v, 0), signed_value(v, 1), signed_value(v, 2), signed_value(v, 3)};
}

// Signed components as terms, the magnitudes written so that they read back.
Terms texts_of(const std::array<double, 4>& values, int dim) {
    Terms terms;
    for (int c = 0; c < dim; ++c) {
        // A zero component is left out, so a vector of zeros gives an empty list. The sign travels
        // in the closing "v" or "^", which is why the magnitude goes through fabs: -2 at index 1
        // becomes "2iv".
        if (values[c] != 0) {
            terms.push_back(positional_text(std::fabs(values[c])) +
                            std::string(component_letter(c)) + (values[c] < 0 ? "v" : "^"));
        }
    }
    return terms;
}

TEST(Rotation, RendersTheExamplesAboutAPointAndAnAxis) {
    struct Case {
        const char* dim;
        const char* operation;
        Terms axis;
        Terms value;
        double degrees;
        const char* rendered;
        const char* printed;
    };
    // In the plane, Rotation turns the offset from the point: value 3,1 about 1,1 has offset 2,0,
    // which -90 degrees turns to 0,-2, giving 1,-1. Rotication also multiplies by the distance of
    // the point from the origin: 5,4 about 3,4 turns to 3,6, and the distance 5 makes it 15,30. In
    // R3 the axis length plays that part, so "2j^" doubles the result.
    const Case cases[] = {
        {"2", "Rotation", {"0^"}, {"1^"}, 90, "1i^", ""},
        {"2", "Rotation", {"1^"}, {"2^"}, 90, "1^ + 1i^", ""},
        {"2", "Rotation", {"1^"}, {"2^"}, 180, "0", ""},
        {"2", "Rotation", {"1^", "1i^"}, {"3^", "1i^"}, -90, "1^ + 1iv", ""},
        {"2",
         "Rotication",
         {"3^", "4i^"},
         {"5^", "4i^"},
         90,
         "15^ + 30i^",
         "Rotication result_mags [0, 0.0, 0, 0] 15.0 30.0\n"},
        // About the origin the distance is 0: the answer is "0", after the trace line.
        {"2",
         "Rotication",
         {"0^"},
         {"1^", "2i^"},
         90,
         "0",
         "Rotication result_mags [0, 2.0, 0, 0] 0.0 0.0\n"},
        // A negative zero is still written as a plain zero.
        {"2",
         "Rotication",
         {"0v"},
         {"0v"},
         180,
         "0",
         "Rotication result_mags [0, 0.0, 0, 0] 0.0 0.0\n"},
        {"3", "Rotation", {"j^"}, {"1^"}, 90, "1i^", ""},
        {"3", "Rotation", {"j^"}, {"1^"}, -90, "1iv", ""},
        {"3", "Rotication", {"2j^"}, {"1^"}, 90, "2i^", ""},
        {"3", "Rotation", {"j^"}, {"1^", "2j^"}, 180, "1v + 2j^", ""},
        {"3", "Rotation", {"j^"}, {"1^", "2j^"}, 360, "1^ + 2j^", ""},
        {"3", "Rotation", {"1^", "1i^", "1j^"}, {"1^"}, 120, "1i^", ""},
        {"3", "Rotation", {"2^", "3i^", "4j^"}, {"1^"}, 90, "0.13793^ + 0.94968i^ + 0.28122jv", ""},
        {"3", "Rotation", {"1jv"}, {"1^"}, 90, "1iv", ""},  // a down axis turns the other way
        {"3", "Rotation", {"1^", "1v", "3i^"}, {"1j^"}, 90, "1^", ""},  // i^ once cancelled
        // R4 runs the same steps with its own cross product, which is no rotation in the R3
        // sense: even 0 degrees can change the value.
        {"4", "Rotation", {"1k^"}, {"1^"}, 90, "1j^", ""},
        {"4", "Rotation", {"1k^"}, {"1i^"}, 90, "1^", ""},
        {"4", "Rotation", {"1k^"}, {"1i^"}, 0, "1iv", ""},
        {"4",
         "Rotation",
         {"1^", "1i^", "1j^", "1k^"},
         {"2k^"},
         0,
         "0.5v + 0.5i^ + 0.5j^ + 1k^",
         ""},
        {"4", "Rotication", {"2k^"}, {"1^"}, 90, "2j^", ""},
    };
    for (const Case& c : cases) {
        const Rotated r = run_rotation(c.dim, c.operation, c.axis, c.value, c.degrees);
        EXPECT_EQ(r.rendered, c.rendered) << c.dim << " " << c.axis[0] << " " << c.degrees;
        EXPECT_EQ(r.printed, c.printed) << c.dim << " " << c.axis[0] << " " << c.degrees;
    }
}

TEST(Rotation, ProjectionUsesTheRoundedDotProduct) {
    // Unrounded, the i magnitude would come out as 1 to the last digit.
    const double i = rotated_values("3", {"1^", "1i^", "1j^"}, {"1^"}, 120)[1];
    EXPECT_GT(i, 0.99999);
    EXPECT_LT(i, 0.9999999);
}

TEST(Rotation, ValueParallelToTheAxisComesBackUnchanged) {
    for (double degrees : {0.0, 30.0, 90.0, 135.0, -45.0, 270.0}) {
        EXPECT_EQ(rendered("3", {"j^"}, {"3j^"}, degrees), "3j^") << degrees;
        // Axis and value differ in length here, so this also shows that only the direction of the
        // axis counts for Rotation.
        EXPECT_EQ(rendered("3", {"2^", "2jv"}, {"1^", "1jv"}, degrees), "1^ + 1jv") << degrees;
        EXPECT_EQ(rendered("4", {"k^"}, {"3kv"}, degrees), "3kv") << degrees;
    }
}

// Axes and values over every sign.
const Terms axes[] = {{"j^"}, {"1^", "1i^", "1j^"}, {"2^", "3iv", "4j^"}, {"0.5v", "2jv"}};
// No value may be parallel to one of the axes: such a value does not move, and the check below
// that opposite angles give different results would fail.
const Terms values[] = {{"1^"}, {"2^", "3i^", "4j^"}, {"1.5v", "2iv", "0.5j^"}};

TEST(Rotation, FullTurnGivesTheValueBackAndOppositeAnglesUndoEachOther) {
    for (const Terms& axis : axes) {
        for (const Terms& value : values) {
            const auto original = values_of(value);
            // The tolerance of 1e-4 leaves room for the rounded dot product, which keeps even a
            // full turn from being exact.
            const auto full = rotated_values("3", axis, value, 360);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(full[c], original[c], 1e-4) << axis[0] << " " << value[0];
            // Angles added here must not be multiples of 180, since turning by 180 and by -180
            // ends in the same place and the two results have to differ.
            for (double degrees : {40.0, 90.0}) {
                const auto forward = rotated_values("3", axis, value, degrees);
                const auto back = rotated_values("3", axis, value, -degrees);
                EXPECT_NE(forward, back) << axis[0] << " " << value[0] << " " << degrees;
                // Turning the result back by the opposite angle, from its shown digits.
                const auto undone = rotated_values("3", axis, texts_of(forward, 3), -degrees);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(undone[c], original[c], 1e-4)
                        << axis[0] << " " << value[0] << " " << degrees;
                }
            }
        }
    }
}

// The turn by Rodrigues' formula with the right-hand rule (R3 only).
void expect_rodrigues(const Terms& axis, const Terms& value, double degrees) {
    const auto result = rotated_values("3", axis, value, degrees);
    const auto a = values_of(axis);
    const auto x = values_of(value);
    // The axis must not be zero, or the divisions by n below yield no usable direction.
    const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double u[3] = {a[0] / n, a[1] / n, a[2] / n};
    // k is the length of the value's part along the axis, so k * u is the part that stays put.
    const double k = u[0] * x[0] + u[1] * x[1] + u[2] * x[2];
    const double cross[3] = {u[1] * x[2] - u[2] * x[1], u[2] * x[0] - u[0] * x[2],
                             u[0] * x[1] - u[1] * x[0]};
    const double t = degrees * std::numbers::pi / 180;
    for (int c = 0; c < 3; ++c) {
        // The part across the axis is spread over its own direction by the cosine and over u cross
        // x by the sine. For axis j, value "1^" and 90 degrees, k is 0 and the cross product is
        // 0,1,0, so the result is "1i^".
        const double expected = k * u[c] + std::cos(t) * (x[c] - k * u[c]) + std::sin(t) * cross[c];
        EXPECT_NEAR(result[c], expected, 1e-4)
            << "component " << c << " axis " << axis[0] << " degrees " << degrees;
    }
}

TEST(Rotation, R3IsTheRightHandedTurnAboutTheAxis) {
    for (const Terms& axis : axes) {
        for (const Terms& value : values) {
            for (double degrees : {0.0, 30.0, 90.0, 120.0, -135.0, 200.0, 22.5})
                expect_rodrigues(axis, value, degrees);
        }
    }
}

bool printable(const std::string& text) {
    // The message "Result out of range" passes this test, so callers that must rule it out compare
    // against it themselves.
    return text.find("inf") == std::string::npos && text.find("nan") == std::string::npos;
}

TEST(Rotation, AnglesStayFiniteForHugeDegrees) {
    for (double degrees : {1e300, -1e300, 1.7976931348623157e308, -1.7976931348623157e308}) {
        // Multiplying the largest double by pi before dividing by 180 would overflow to infinity,
        // whose sine is "nan".
        EXPECT_TRUE(std::isfinite(rotation_radians(degrees))) << degrees;
        const std::string r = rendered("3", {"1^", "2i^"}, {"1^", "1j^"}, degrees);
        EXPECT_TRUE(printable(r)) << r;
        EXPECT_NE(r, "Result out of range") << degrees;
        EXPECT_NE(r, "0") << degrees;
    }
    // An exact comparison on purpose: a half turn has to give pi to the last bit.
    EXPECT_EQ(rotation_radians(180), std::numbers::pi);
}

TEST(Rotation, EveryAcceptedAxisGivesANumberOrOutOfRange) {
    // These are 1e-310, 1e-200, 1e307 and the largest finite double. Squaring the first two
    // underflows to zero and squaring the last two overflows, so a length taken as a plain root of
    // squares would be 0 or infinite.
    const std::string tiny = "0." + std::string(309, '0') + "1";  // subnormal
    const std::string small = "0." + std::string(199, '0') + "1";
    const std::string huge = "1" + std::string(307, '0');
    const std::string max = "17976931348623157" + std::string(292, '0');
    // Axes whose squares leave the range of a double turn like any other.
    EXPECT_EQ(rendered("3", {tiny + "j^"}, {"1^"}, 90), "1i^");
    EXPECT_EQ(rendered("3", {small + "j^", small + "^"}, {"1i^"}, 180), "1iv");
    // The direction is 1,0,1 over sqrt(2). The part along it is 0.5,0,0.5 and the cross product
    // adds 0.70711 on i, just as for an axis of ordinary size.
    EXPECT_EQ(rendered("3", {huge + "j^", huge + "^"}, {"1^"}, 90), "0.5^ + 0.70711i^ + 0.5j^");
    EXPECT_EQ(rendered("4", {max + "k^", max + "^"}, {"1^"}, 90),
              rendered("4", {"k^", "^"}, {"1^"}, 90));
    // Rotication scales by the axis length, here 1e-310, and so small a result is shown as "0".
    EXPECT_EQ(rendered("3", {tiny + "j^"}, {"1^"}, 90, "Rotication"), "0");
    // A zero axis (only the batch edition can hand one over) turns nothing.
    EXPECT_EQ(rendered("3", {"0^"}, {"1^"}, 90), "0");

    // The last axis has a length of sqrt(3) times the largest double, which is itself out of range
    // although its three components are finite.
    const Terms big_axes[] = {
        {tiny + "j^"}, {huge + "^", "1i^"}, {max + "^", max + "iv", max + "j^"}};
    const Terms big_values[] = {{max + "^", max + "i^"}, {huge + "v", "1j^"}, {tiny + "i^"}};
    for (const char* dim : {"3", "4"}) {
        for (const Terms& axis : big_axes) {
            for (const Terms& value : big_values) {
                for (const char* op : {"Rotation", "Rotication"}) {
                    const std::string r = rendered(dim, axis, value, 77, op);
                    EXPECT_TRUE(printable(r)) << r;
                }
            }
        }
    }
}

TEST(Rotation, PointRotationOverflowIsOutOfRangeWithoutATrace) {
    const std::string max = "17976931348623157" + std::string(292, '0');
    // The point and the value lie at opposite ends of the range, so their offset is twice the
    // largest double and overflows before any turning. The trace must then stay empty, not show
    // infinite numbers.
    const Rotated r = run_rotation("2", "Rotication", {max + "v"}, {max + "^"}, 180);
    EXPECT_EQ(r.rendered, "Result out of range");
    EXPECT_EQ(r.printed, "");
    EXPECT_EQ(rendered("2", {max + "v"}, {max + "^"}, 90), "Result out of range");
    // A huge but representable turn keeps its trace line.
    const Rotated big = run_rotation("2", "Rotication", {"1^"}, {"3^"}, 1.7976931348623157e308);
    EXPECT_TRUE(printable(big.printed)) << big.printed;
    // rfind with position 0 matches only at the start of the text. The coordinates after the
    // prefix are left open and checked just for "inf" and "nan".
    EXPECT_EQ(big.printed.rfind("Rotication result_mags [0, 0.0, 0, 0] ", 0), 0u) << big.printed;
}

}  // namespace
