/*
 * Checks the arithmetic of Value through its public calls: values are built from text such as "3i^
 * 8iv", combined, and compared as whole values, as single double components or as rounded text.
 * Which comparison a test uses matters, since equality sees the separate terms, component() sees
 * their signed sum and text() hides small rounding. Refused operations are run through a helper
 * that turns the exception into its code, so one table can cover them. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tolmark/value.h"

using namespace tolmark;

namespace {

// Catches Refused alone, so an exception of another type escapes and fails the running test.
RefusalCode refusal_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Refused& refused) {
        return refused.code();
    }
    // The returned code below is only there to satisfy the return type. It equals what the "a bad
    // line" case expects, so without this recorded failure a missing refusal there would pass.
    ADD_FAILURE() << "not refused";
    return RefusalCode::stray_character;
}

// A value keeps its terms as written; results are summed.
TEST(Value, KeepsTheTermsAsWritten) {
    // The terms sum to 3 - 8 = -5, yet stay separate. Times 5i^ they give 15 + 40 = 55, while the
    // summed 5iv gives 25.
    const Value a("3i^ 8iv", 3);
    EXPECT_NE(a, Value("5iv", 3));
    EXPECT_EQ(a.summed(), Value("5iv", 3));
    EXPECT_EQ(a.components(), (std::vector<double>{0, -5, 0}));
    // i^ * i^ and iv * i^ are both i^ in R3: the product depends on the terms.
    EXPECT_EQ((a * Value("5i^", 3)).text(), "55i^");
    EXPECT_EQ((a.summed() * Value("5i^", 3)).text(), "25i^");
    EXPECT_EQ(Value::from_magnitudes(a.magnitudes()), a);
    EXPECT_EQ(hash_value(Value::from_magnitudes(a.magnitudes())), hash_value(a));
    // The hash has to follow equality: the rebuilt value hashes alike, and the summed one, which
    // is unequal, is expected to differ here.
    EXPECT_NE(hash_value(a), hash_value(a.summed()));
    // Every operation's result is summed.
    EXPECT_EQ(a + Value("0^", 3), Value("5iv", 3));
    // Turning over turns each term.
    EXPECT_EQ(-a, Value("3iv 8i^", 3));
}

TEST(Value, ExactTextReadsBackAsTheSameValue) {
    const std::vector<Value> values = {
        Value("3i^ 8iv", 3),
        Value("0.000004^", 2),
        Value("1^", 1) / 3,
        Value("2.5e300^ 1e-300kv", 4),
        Value::zero(2),
        Value("1^ 1v", 1),
        Value("7^", 2) * Value("1.1i^", 2),
    };
    for (const Value& v : values) {
        // The dimension is passed again because the text does not carry it.
        EXPECT_EQ(Value(v.exact_text(), v.dimension()), v) << v.exact_text();
    }
    EXPECT_EQ(Value("3i^ 8iv", 3).exact_text(), "3i^ 8iv");
    EXPECT_EQ(Value("0.000004^", 2).exact_text(), "4e-06^");
    EXPECT_EQ(Value("2.5e300^", 1).exact_text(), "2.5e300^");
    EXPECT_EQ(Value::zero(3).exact_text(), "0^");
}

// text() rounds to a number of decimals, five by default, not to significant digits: 1000 / 3
// shows as 333.33333. So 0.000004 prints as "0" until six decimals are asked for. The accepted
// range ends at 15, and 0 or 16 throws std::invalid_argument rather than Refused.
TEST(Value, ComputesInDoubleAndRoundsOnlyItsText) {
    const Value third = Value("1^", 1) / Value("3^", 1);
    EXPECT_EQ(third.component(0), 1.0 / 3);
    EXPECT_EQ((Value("1^", 1) / 3) * 3, Value("1^", 1));
    EXPECT_EQ((Value("1e-6^", 1) * Value("1e-6^", 1)).component(0), 1e-6 * 1e-6);
    EXPECT_EQ(third.text(), "0.33333^");
    EXPECT_EQ(third.text(8), "0.33333333^");
    EXPECT_EQ(third.text(15), "0.333333333333333^");
    EXPECT_EQ(Value("0.000004^", 2).text(), "0");
    EXPECT_EQ(Value("0.000004^", 2).text(6), "4e-06^");
    EXPECT_EQ((Value("1000^", 1) / Value("3^", 1)).text(), "333.33333^");
    EXPECT_THROW(third.text(0), std::invalid_argument);
    EXPECT_THROW(third.text(16), std::invalid_argument);
}

// As a factor or divisor a plain number scales every component, so -2 times 1i^ is 2iv. In a sum
// or difference it joins the component without a letter: 2^ 3i^ plus 2 is 4^ + 3i^. Subtracting 2
// leaves that component at zero, and text() omits it.
TEST(Value, NumbersAreCountersWhereTheyAreFactors) {
    const Value x("2^ 3i^", 3);
    EXPECT_EQ(x * 3, 3 * x);
    EXPECT_EQ((x * 3).text(), "6^ + 9i^");
    EXPECT_EQ(-2 * x, -(2 * x));
    EXPECT_EQ((-2 * Value("1i^", 3)).text(), "2iv");
    EXPECT_EQ((x / 2).text(), "1^ + 1.5i^");
    EXPECT_EQ((x + 2).text(), "4^ + 3i^");
    EXPECT_EQ((2 - x).text(), "3iv");
    EXPECT_EQ((x - 2).text(), "3i^");
}

TEST(Value, RefusalsCarryTheTablesCode) {
    const Value one("1^", 4);
    // "1^ 1v" counts as a zero divisor because its terms cancel, whereas "1^ 1i^" does not cancel
    // and is refused for having no solution. The out_of_range rows pass the largest double, about
    // 1.8e308, with 1e309 and 2e308.
    const struct {
        const char* what;
        std::function<void()> operation;
        RefusalCode code;
    } cases[] = {
        {"divided by a zero value", [&] { one / Value("1^ 1v", 4); }, RefusalCode::divide_by_zero},
        {"divided by 0", [&] { one / 0.0; }, RefusalCode::divide_by_zero},
        {"equations without a solution", [&] { one / Value("1^ 1i^", 4); },
         RefusalCode::no_quotient},
        {"a product too large", [] { Value("1e308^", 2) * Value("10^", 2); },
         RefusalCode::out_of_range},
        {"a sum too large", [] { Value("1e308^", 2) + Value("1e308^", 2); },
         RefusalCode::out_of_range},
        {"two dimensions", [&] { one + Value("1^", 3); }, RefusalCode::mixed_dimensions},
        {"a bad line", [] { Value("1x^", 2); }, RefusalCode::stray_character},
        {"a letter beyond R2", [] { Value("1j^", 2); }, RefusalCode::letter_beyond_dimension},
        {"R4 root of two terms", [] { roots(Value("1^ 1i^", 4), 2); },
         RefusalCode::root_of_several_terms},
        {"power 11", [] { roots(Value("4^", 1), 11); }, RefusalCode::power_out_of_range},
        {"R3 fourth root", [] { roots(Value("4^", 3), 4); }, RefusalCode::power_beyond_cube},
        {"even root of v", [] { roots(Value("4v", 1), 2); }, RefusalCode::even_root_of_negative},
        {"cross in R2", [] { cross(Value("1^", 2), Value("1i^", 2)); },
         RefusalCode::cross_needs_r3},
        {"zero axis", [] { rotate(Value("1^", 3), Value::zero(3), 90); }, RefusalCode::zero_axis},
        {"rotation in R1", [] { rotate(Value("1^", 1), Value("1^", 1), 90); },
         RefusalCode::rotation_needs_r2},
        {"cube root past its deadline",
         [] { roots(Value("2^ 3i^ 5j^", 3), 3, Deadline::Clock::time_point::min()); },
         RefusalCode::timed_out},
        {"cube root interrupted, with no time limit",
         [] {
             // Asks to stop from the first poll. With the deadline at its maximum, only this
             // request can end the search, and it reports the same code as an expired deadline.
             struct Asked : Interruption {
                 bool requested() override { return true; }
             } ctrl_c;
             roots(Value("2^ 3i^ 5j^", 3), 3,
                   Deadline(Deadline::Clock::time_point::max(), &ctrl_c));
         },
         RefusalCode::timed_out},
    };
    // Comparing names instead of enum values makes a failure readable.
    for (const auto& c : cases)
        EXPECT_EQ(refusal_code_name(refusal_of(c.operation)), refusal_code_name(c.code)) << c.what;
}

std::vector<std::string> texts(const std::vector<Value>& values) {
    std::vector<std::string> all;
    for (const Value& v : values)
        all.push_back(v.text());
    return all;
}

// The lists are compared in order, so the ^ root must come before the v root.
TEST(Value, Roots) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(roots(Value("4^", 1), 2)), (Texts{"2^", "2v"}));
    EXPECT_EQ(texts(roots(Value("27v", 1), 3)), (Texts{"3v"}));
    EXPECT_EQ(texts(roots(Value("4v", 2), 2)), (Texts{"2i^", "2iv"}));
    EXPECT_EQ(roots(Value("4v", 2), 2)[0], Value("2i^", 2));  // no residue of cos 90
    EXPECT_EQ(texts(roots(Value("16^", 4), 4)), (Texts{"2^"}));
    EXPECT_EQ(texts(roots(Value("9^ 4iv", 3), 2)), (Texts{"3^ + 2iv"}));
    // In doubles the square of sqrt(2) is 2.0000000000000004, which 15 decimals round back to 2.
    EXPECT_EQ((root(Value("2^", 1), 2) * root(Value("2^", 1), 2)).text(15), "2^");
    // The roots of zero, or of a value below what is shown, are there.
    for (int dim = 1; dim <= 4; ++dim)
        EXPECT_EQ(roots(Value("0^", dim), 2), std::vector<Value>{Value::zero(dim)}) << dim;
    EXPECT_EQ(roots(Value("1e-12^", 3), 2).at(0).component(0), 1e-6);
    // R3 cube roots come from the search.
    const Value cube = root(Value("8^", 3), 3);
    EXPECT_EQ(cube.text(), "2^");
}

TEST(Value, DotCrossAndRotation) {
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_EQ(dot(Value("1^ 2i^ 3j^", 3), Value("4^ 5i^ 6j^", 3)), 32.0);
    EXPECT_EQ(dot(Value("0.1^ 0.2^", 1), Value("1^", 1)), 0.1 + 0.2);
    EXPECT_EQ(cross(Value("1^", 3), Value("1i^", 3)).text(), "1j^");
    EXPECT_EQ(rotate(Value("1^", 3), Value("1j^", 3), 90), Value("1i^", 3));
    // A zero axis is accepted in R2, though R3 refuses it with zero_axis.
    EXPECT_EQ(rotate(Value("1^", 2), Value::zero(2), -90), Value("1iv", 2));
    // The axis length scales the result: 1 times 2 gives 2v.
    EXPECT_EQ(roticate(Value("1i^", 3), Value("2j^", 3), 90), Value("2v", 3));
}

// Turning a full circle in steps of one degree comes back to the start (R4's turn, by its
// own product table, is no rotation of lengths).
TEST(Value, FullCircleOfOneDegreeStepsReturnsToTheStart) {
    const struct {
        Value start;
        Value axis;
    } cases[] = {
        {Value("3^ 4i^", 2), Value("1^ 1iv", 2)},
        {Value("1^ 2i^ 3jv", 3), Value("1^ 1i^ 1j^", 3)},
    };
    // Each step starts from the previous result, so rounding errors add up over 360 turns and the
    // comparison needs a tolerance.
    for (const auto& c : cases) {
        Value v = c.start;
        for (int step = 0; step < 360; ++step)
            v = rotate(v, c.axis, 1);
        for (int axis = 0; axis < v.dimension(); ++axis)
            EXPECT_NEAR(v.component(axis), c.start.component(axis), 1e-12) << c.start.text();
    }
}

}  // namespace
