/*
 * Tests the Root operation from the bare function up to whole sessions. take_root feeds checked
 * terms to calculate, and printed turns the answer into console text; check_power is tested alone,
 * then through console sessions and batch requests. R1 and R2 work with the complex roots of the
 * summed value, R1 showing just the real ones, while R3 and R4 take the root of each component's
 * magnitude and keep its sign. The dialogue tests depend on state within a session: the console
 * remembers the last power entry made of digits and uses it for an empty line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "operations/roots.h"
#include "tests/engine_support.h"
#include "tests/string_session.h"
#include "tolmark/check_input.h"
#include "tolmark/api.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

// The expression line checked and read as the front end does.
std::vector<Term> expression_terms(int dim, const std::string& expression) {
    const CheckedLine checked = check_input(expression, {Operation::root, dim, true});
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return nothing.
    // A refused expression is therefore reported while the helper carries on.
    EXPECT_FALSE(checked.refusal.has_value()) << expression;
    return terms_of(checked.texts);
}

// A Root request in a fresh session of the dimension.
Answer take_root(int dim, const std::string& expression, int power) {
    Session session;
    session.dimension = dim;
    Request request;
    request.operation = Operation::root;
    request.expression = expression_terms(dim, expression);
    // The power goes in without check_power, so a test can ask for a root that the dialogue would
    // refuse, such as the square root of 9v 5^ in R1.
    request.power = power;
    return calculate(request, session);
}

// The output of showing each value as a result.
std::string results(const std::vector<std::string>& values) {
    // An empty list gives an empty string, which is how the tables express that nothing is shown.
    std::string text;
    for (const std::string& v : values)
        text += "\nResult: " + v + " \n\n\n";
    return text;
}

const std::string power_prompt = "\nInput power: \n";

std::string refusal(const std::string& message) {
    // The leading line break and blank belong to the console's message for a bad power, so they
    // are matched as well.
    return "\n " + message + "\n";
}

TEST(Roots, ShowsTheRootsOfEachDimensionInTurningOrder) {
    struct Case {
        int dim;
        const char* expression;
        int power;
        std::vector<std::string> shown;
    };
    // In R1 and R2 the roots start at the principal one and turn counterclockwise: 16v has the
    // angle 180 degrees, so its fourth roots start at 45 and step by 90. The sign of a zero
    // imaginary part matters: with a negative zero, 4v 1iv 1i^ would have the angle -180 and 2iv
    // would come first. In R3 and R4 the sign is kept even for even powers, so 4v gives 2v.
    const Case cases[] = {
        {1, "4^", 2, {"2^", "2v"}},
        {1, "8v", 3, {"2v"}},  // the second of three roots; the others are not real
        {1, "8^", 3, {"2^"}},
        {1, "0^", 3, {"0", "0", "0"}},
        {1, "9^ 5v", 2, {"2^", "2v"}},  // the value 4^, whatever the last term
        {1, "9v 5^", 3, {"1.5874v"}},
        {1, "0v", 2, {"0", "0"}},
        {1, "1v 1^", 2, {"0", "0"}},  // zero left with sign v is still zero
        {1, "0.0000000001^", 2, {"1e-05^", "1e-05v"}},
        {2, "4v", 2, {"2i^", "2iv"}},
        {2, "4v 1iv 1i^", 2, {"2i^", "2iv"}},  // a zero part is a positive zero
        {2, "1^ 1i^", 2, {"1.09868^ + 0.45509i^", "1.09868v + 0.45509iv"}},
        {2,
         "16v",
         4,
         {"1.41421^ + 1.41421i^", "1.41421v + 1.41421i^", "1.41421v + 1.41421iv",
          "1.41421^ + 1.41421iv"}},
        {2,
         "1^",
         10,
         {"1^", "0.80902^ + 0.58779i^", "0.30902^ + 0.95106i^", "0.30902v + 0.95106i^",
          "0.80902v + 0.58779i^", "1v", "0.80902v + 0.58779iv", "0.30902v + 0.95106iv",
          "0.30902^ + 0.95106iv", "0.80902^ + 0.58779iv"}},
        {3, "4^ 9i^ 16jv", 2, {"2^ + 3i^ + 4jv"}},
        {3, "0^", 2, {}},
        {3, "0.00000000001^", 2, {}},  // 3.2e-06 rounds to 0
        {4, "4v", 2, {"2v"}},
        {4, "8kv", 3, {"2kv"}},
        {4, "16j^", 10, {"1.31951j^"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(take_root(c.dim, c.expression, c.power)), results(c.shown))
            << "R" << c.dim << " " << c.expression << " power " << c.power;
    }
}

TEST(Roots, RefusedEvenRootOfANegativeValueInR1ShowsNothingIfReached) {
    // 4v has no real square root: without the power check's refusal, nothing is shown and
    // the result stays zero.
    const Answer answer = take_root(1, "9v 5^", 2);
    EXPECT_EQ(printed(answer), "");
    EXPECT_EQ(answer.result.mags[0], 0);
    // Untouched, not up: no root was ever stored in the component.
    EXPECT_EQ(answer.result.signs[0], Sign::untouched);
}

TEST(Roots, ResultVectorIsTheFirstRootShown) {
    struct Case {
        int dim;
        const char* expression;
        int power;
        std::array<double, 2> mags;
        std::array<Sign, 2> signs;
    };
    // The first root shown need not be the principal one: for 8v in R1 that one is complex and
    // skipped, so the result is 2v. In R2 both components get a sign even when one is zero, while
    // in R1 the second stays untouched.
    const Case cases[] = {
        {1, "4^", 2, {2, 0}, {Sign::up, Sign::untouched}},
        {1, "8v", 3, {2, 0}, {Sign::down, Sign::untouched}},
        {2, "1^ 1i^", 2, {1.09868, 0.45509}, {Sign::up, Sign::up}},
        {2, "4v", 2, {0, 2}, {Sign::up, Sign::up}},
        // The tiny negative imaginary part rounds to a negative zero, held as 0 with "^".
        {2, "4^ 0.0000000001iv", 2, {2, 0}, {Sign::up, Sign::up}},
        {2, "16v", 4, {1.41421, 1.41421}, {Sign::up, Sign::up}},
    };
    for (const Case& c : cases) {
        const ComponentVector r = take_root(c.dim, c.expression, c.power).result;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(r.mags[k], c.mags[k]) << c.expression << " component " << k;
            // Negative zero compares equal to zero, so the check above would let it pass; only the
            // sign bit tells them apart.
            EXPECT_FALSE(std::signbit(r.mags[k])) << c.expression << " component " << k;
            EXPECT_EQ(r.signs[k], c.signs[k]) << c.expression << " component " << k;
        }
    }
}

TEST(Roots, ComponentwiseRootsShowTheResultOnlyWhenARoundedMagnitudeIsNotZero) {
    const Answer shown = take_root(3, "4^ 9i^ 16jv", 2);
    ASSERT_EQ(shown.shown.size(), 1u);
    const ComponentVector& r = shown.result;
    // Each component is rooted by itself: 4, 9 and 16 give 2, 3 and 4, with the v of the third
    // carried over and the unused fourth left untouched.
    EXPECT_EQ(r.mags, (std::array<double, 4>{2, 3, 4, 0}));
    EXPECT_EQ(r.signs, (std::array<Sign, 4>{Sign::up, Sign::up, Sign::down, Sign::untouched}));

    // Nothing shown: the result keeps the unrounded roots, all too small to show.
    const Answer hidden = take_root(3, "0.00000000001^", 2);
    EXPECT_TRUE(hidden.shown.empty());
    // The square root of 1e-11 is about 3.2e-06. Had the result been rounded like a shown one, it
    // would be 0 here.
    EXPECT_DOUBLE_EQ(hidden.result.mags[0], std::sqrt(1e-11));

    // Rounded before the threshold: 7e-06 rounds to 0.00001, which is shown.
    EXPECT_EQ(printed(take_root(3, "0.000000000049^", 2)), results({"1e-05^"}));
}

TEST(Roots, RootHandsBackPrincipalRootFirstThenTurningOrder) {
    // -8 has modulus 8 and angle 180 degrees, so the cube roots have modulus 2 and the angles 60,
    // 180 and 300. The real root is therefore the second, which the R1 case for 8v relies on.
    const auto roots = root({-8.0, 0.0}, 3);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_NEAR(roots[0].real(), 1, 1e-12);
    EXPECT_NEAR(roots[0].imag(), std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(roots[1].real(), -2, 1e-12);
    EXPECT_NEAR(roots[1].imag(), 0, 1e-12);
    EXPECT_NEAR(roots[2].real(), 1, 1e-12);
    EXPECT_NEAR(roots[2].imag(), -std::sqrt(3.0), 1e-12);

    for (const auto& w : root({0.0, 0.0}, 4))
        EXPECT_EQ(w, std::complex<double>(0, 0));

    // Parts whose modulus overflows a double still give finite roots.
    for (const auto& w : root({1.7e308, 1.7e308}, 2)) {
        EXPECT_TRUE(std::isfinite(w.real()));
        EXPECT_TRUE(std::isfinite(w.imag()));
        // The modulus, 1.7e308 times the square root of 2, does not fit a double, so the expected
        // value takes the roots first and multiplies afterwards. It is compared as a ratio because
        // an absolute tolerance of 1e-12 means nothing for numbers near 1e154.
        EXPECT_NEAR(std::abs(w) / (std::sqrt(std::sqrt(2.0)) * std::sqrt(1.7e308)), 1, 1e-12);
    }
}

TEST(Roots, ValuesTooLargeToHoldAreOutOfRangeNeverInfOrNan) {
    const std::string big = "1" + std::string(308, '7');  // about 1.8e308: twice overflows
    struct Case {
        int dim;
        std::string expression;
        int power;
    };
    // A single term still fits, as the largest double is about 1.797e308, so the input check
    // accepts the line and the overflow comes from adding the two terms. The rows put the sum in
    // the real, i and j components, covering both the complex and the componentwise way.
    const Case cases[] = {
        {1, big + "^ " + big + "^", 2},
        {2, big + "v " + big + "v", 3},
        {2, big + "i^ " + big + "i^", 2},
        {3, big + "j^ " + big + "j^", 2},
    };
    for (const Case& c : cases) {
        const Answer answer = take_root(c.dim, c.expression, c.power);
        const std::string out = printed(answer);
        EXPECT_EQ(out.find("inf"), std::string::npos) << out;
        EXPECT_EQ(out.find("nan"), std::string::npos) << out;
        EXPECT_EQ(out, "Result out of range\n") << "R" << c.dim;
        // The vector has to be finite as well as the text, since it is handed on as the answer's
        // result.
        for (double m : answer.result.mags)
            EXPECT_TRUE(std::isfinite(m));
    }

    // Here each part fits and only the modulus overflows, at about 2.5e308. The roots themselves
    // are near 1e154, so this must not be reported as out of range.
    const std::string finite = printed(take_root(2, big + "^ " + big + "i^", 2));
    EXPECT_EQ(finite.find("out of range"), std::string::npos);
}

TEST(Roots, BatchJoinsTheRootsIntoTheResultText) {
    RequestFields fields;
    fields[Field::dimension] = "2";
    fields[Field::operation] = "Root";
    fields[Field::expression] = "16v";
    fields[Field::power] = "4";
    const FieldsAnswer answer = answer_request(fields);
    EXPECT_TRUE(answer.shown_lines.empty());
    EXPECT_EQ(answer.result,
              "1.41421^ + 1.41421i^, 1.41421v + 1.41421i^, 1.41421v + 1.41421iv, "
              "1.41421^ + 1.41421iv");
    // The roots are also handed back one by one, so a caller need not split the joined text.
    EXPECT_EQ(answer.roots.size(), 4u);
}

TEST(PowerCheck, ChecksInOrderAndTheConsoleRemembersEveryDigitsOnlyEntry) {
    struct Case {
        int dim;
        const char* expression;
        const char* entry;
        const char* prev_before;  // the power the console remembers before the entry
        const char* message;      // "" when accepted
        const char* prev_after;
        // Rows holding 0 or -1 are not compared. -1 marks digits too long for an int, which are
        // refused as out of range, not as a bad digit.
        int power;  // checked when the entry is digits only
    };
    const char* digit = "Power must be a digit";
    const char* range = "Root must be for power of 2 or greater and less than 11";
    const char* even = "Cannot get an even root for a v Opposite Value";
    const char* r3 = "For R3, only as far as cube roots are calculated at this stage.";
    // The order of the checks shows where two apply: 12 for 9v 5^ in R1 is refused for its range,
    // not as an even root, and 11 in R3 for its range, not for the cube root limit. The entry is
    // remembered as typed, so 03 stays 03 although its value is 3.
    const Case cases[] = {
        {1, "4^", "2", "", "", "2", 2},
        {1, "4^", "03", "", "", "03", 3},
        {1, "4^", "10", "", "", "10", 10},
        {1, "4^", " 3", "7", digit, "7", 0},
        {1, "4^", "3 ", "7", digit, "7", 0},
        {1, "4^", "+3", "7", digit, "7", 0},
        {1, "4^", "-3", "7", digit, "7", 0},
        {1, "4^", "3.0", "7", digit, "7", 0},
        {1, "4^", "3^", "7", digit, "7", 0},
        {1, "4^", "11", "", range, "11", 11},
        {1, "4^", "1", "", range, "1", 1},
        {1, "4^", "0", "", range, "0", 0},
        {1, "4^", "99999999999999999999", "", range, "99999999999999999999", -1},
        // The even-root check looks at the value, not at the last term typed.
        {1, "5^ 9v", "2", "", even, "2", 2},
        {1, "9v 5^", "2", "", even, "2", 2},
        {1, "9v 5^", "10", "", even, "10", 10},
        {1, "9v 5^", "12", "", range, "12", 12},
        {1, "9^ 5v", "2", "", "", "2", 2},
        {1, "0v", "2", "", "", "2", 2},
        {1, "1v 1^", "2", "", "", "2", 2},
        {1, "5^ 9v", "3", "", "", "3", 3},
        {2, "4v", "2", "", "", "2", 2},
        {3, "4v", "2", "", "", "2", 2},
        {3, "4^", "4", "", r3, "4", 4},
        {3, "4^", "11", "", range, "11", 11},
        {4, "4v", "10", "", "", "10", 10},
    };
    for (const Case& c : cases) {
        const std::string where =
            "R" + std::to_string(c.dim) + " " + c.expression + " [" + c.entry + "]";
        // The first half tests the check by itself, the second plays the same entry through a
        // console session.
        const PowerCheck check = check_power(c.entry, expression_terms(c.dim, c.expression), c.dim);
        const std::string message = c.message;
        if (message.empty()) {
            EXPECT_FALSE(check.refusal.has_value()) << where;
        } else {
            ASSERT_TRUE(check.refusal.has_value()) << where;
            EXPECT_EQ(refusal_text(check.refusal->code), message) << where;
        }
        if (c.power > 0) {
            EXPECT_EQ(check.power, c.power) << where;
        }

        // At the console: a digits-only entry is remembered, accepted or not, and an empty
        // entry stands for what is remembered.
        const std::string root = "Root\n" + std::string(c.expression) + "\n";
        std::string input = std::to_string(c.dim) + "\n";
        // A remembered power can only come from an earlier entry, so a complete Root with that
        // power is played first.
        if (*c.prev_before != '\0')
            input += root + c.prev_before + "\n";
        input += root + c.entry + "\n";
        // Both branches end in an empty power entry, which makes the console echo what it
        // remembers. After an accepted entry this takes a new Root request; after a refusal the
        // prompt is still open and one empty line is enough.
        input += message.empty() ? root + "\nX\n" : "\n";
        const std::string output = run_session(input, c.dim == 4 ? 4 : 3);
        // The typed entry itself is not echoed. After an accepted one the next output is the line
        // break that starts a result.
        const std::string answered =
            message.empty() ? power_prompt + "\n" : power_prompt + refusal(message);
        EXPECT_NE(output.find(answered), std::string::npos) << where << output;
        EXPECT_NE(output.find(power_prompt + c.prev_after + "\n"), std::string::npos)
            << where << output;
    }
}

// The console remembers every digits-only entry, accepted or not, for an empty entry.
TEST(PowerDialogue, RemembersEveryDigitsOnlyEntry) {
    const std::string range = refusal("Root must be for power of 2 or greater and less than 11");
    const std::string digit = refusal("Power must be a digit");
    // 7 accepted; " 3" refused and not remembered: the empty entry echoes 7.
    const std::string kept = run_session("1\nRoot\n4^\n7\nRoot\n4^\n 3\n\nX\n");
    // 1.21901 is the seventh root of 4, so the echoed 7 was really used and not just printed.
    EXPECT_NE(kept.find(power_prompt + digit + power_prompt + "7\n" + results({"1.21901^"})),
              std::string::npos)
        << kept;
    // 11 refused but remembered: the empty entry is refused the same way.
    const std::string refused = run_session("1\nRoot\n4^\n11\n\n3\nRoot\n4^\n\nX\n");
    // The empty entry brings back 11 and runs it through the same check again, which is why the
    // range message appears twice before the typed 3 is accepted.
    EXPECT_NE(refused.find(power_prompt + range + power_prompt + "11\n" + range + power_prompt +
                           results({"1.5874^"}) + "Input operation"),
              std::string::npos)
        << refused;
    // The accepted 3 has replaced 11 as the remembered power.
    EXPECT_NE(refused.find(power_prompt + "3\n" + results({"1.5874^"})), std::string::npos)
        << refused;
}

TEST(PowerDialogue, EmptyEntryOfTheFirstRootEchoesNothing) {
    const std::string output = run_session("1\nRoot\n4^\n\n2\nX\n");
    // With nothing remembered the echo is a blank line, and the empty text then fails the digit
    // check. The prompt stays open, and the 2 that follows is accepted.
    EXPECT_NE(output.find(power_prompt + "\n" + refusal("Power must be a digit") + power_prompt +
                          results({"2^", "2v"})),
              std::string::npos)
        << output;
}

TEST(PowerDialogue, EndOfInputWhileAskingEndsTheDialogue) {
    const std::string output = run_session("1\nRoot\n4^\n");
    const std::string end = power_prompt + "Calculator Finished\n";
    ASSERT_GE(output.size(), end.size());
    // The output must end right after the prompt: a dialogue that kept asking without input would
    // never finish.
    EXPECT_EQ(output.substr(output.size() - end.size()), end);
}

TEST(PowerCheck, BatchReadsTheRequestsPower) {
    struct Case {
        int dim;
        const char* expression;
        const char* power_line;
        const char* status;
        const char* error;
    };
    // A request has no remembered power, so an empty line is refused at once. Leading zeros do not
    // hide the value: 011 is 11 and out of range.
    const Case cases[] = {
        {1, "4^", "2", "Good", ""},
        {1, "4^", "011", "Bad", "Root must be for power of 2 or greater and less than 11"},
        {1, "4^", "", "Bad", "Power must be a digit"},
        {1, "9v 5^", "2", "Bad", "Cannot get an even root for a v Opposite Value"},
        {3, "8^", "3", "Good", ""},  // no estimate dialogue in a request
        {3, "8^", "4", "Bad", "For R3, only as far as cube roots are calculated at this stage."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power_line);
        const PowerCheck check =
            check_power(c.power_line, expression_terms(c.dim, c.expression), c.dim);
        // An accepted power has no refusal and is compared as an empty message.
        EXPECT_EQ(check.refusal ? refusal_text(check.refusal->code) : "", c.error);

        RequestFields fields;
        fields[Field::dimension] = std::to_string(c.dim);
        fields[Field::operation] = "Root";
        fields[Field::expression] = c.expression;
        fields[Field::power] = c.power_line;
        const FieldsAnswer answer = answer_request(fields);
        // The full request must reach the same verdict as check_power alone.
        EXPECT_EQ(answer.refused, std::string(c.status) == "Bad") << answer.result;
    }
}

TEST(RoughEstimate, EmptyLineTracesTheDefaultEstimate) {
    const std::string prompt =
        "\nInput rough estimate of roots, default is cube-root of each individual term:\n";
    struct Case {
        const char* expression;
        const char* trace;
    };
    // Each term is traced on its own line as the raw text, the term and the list of terms. The
    // estimate then takes the cube root of each magnitude and keeps letter and sign: 27jv becomes
    // 3.0jv, and i^, which has no number, counts as 1. These figures are not rounded to five
    // decimals, as the last row shows.
    const Case cases[] = {
        {"8^ 1i^",
         "unformatted-inp1, term 8^ 1i^ 8^ ['8^', '1i^']\n"
         "unformatted-inp1, term 8^ 1i^ 1i^ ['8^', '1i^']\n"
         "Root estimated as: 2.0^ 1.0i^ \n"},
        {"8^",
         "unformatted-inp1, term 8^ 8^ ['8^']\n"
         "Root estimated as: 2.0^ \n"},
        // The raw text is traced as entered; terms as validation leaves them.
        {"27jv,  0 i^",
         "unformatted-inp1, term 27jv,  0 i^ 27jv ['27jv', '0^', 'i^']\n"
         "unformatted-inp1, term 27jv,  0 i^ 0^ ['27jv', '0^', 'i^']\n"
         "unformatted-inp1, term 27jv,  0 i^ i^ ['27jv', '0^', 'i^']\n"
         "Root estimated as: 3.0jv 0.0^ 1.0i^ \n"},
        {"2iv",
         "unformatted-inp1, term 2iv 2iv ['2iv']\nRoot estimated as: 1.2599210498948732iv \n"},
    };
    for (const Case& c : cases) {
        // The 3 after the expression is the power and the empty line after it answers the estimate
        // prompt.
        const std::string output =
            run_session(std::string("3\nRoot\n") + c.expression + "\n3\n\nX\n");
        EXPECT_NE(output.find(power_prompt + prompt + c.trace), std::string::npos)
            << c.expression << output;
    }
}

TEST(RoughEstimate, TypedEstimateIsOnlyValidated) {
    const std::string prompt =
        "\nInput rough estimate of roots, default is cube-root of each individual term:\n";
    const std::string typed = run_session("3\nRoot\n8^ 1i^\n3\n2^ 1i^\nX\n");
    // "Equations" right after the prompt shows that a typed estimate produces no trace.
    EXPECT_NE(typed.find(power_prompt + prompt + "Equations"), std::string::npos) << typed;

    // A refused estimate prints its message; the power stays accepted.
    const std::string bad = run_session("3\nRoot\n8^\n3\n2k^\nX\n");
    // k lies beyond R3, so the estimate is refused, but the prompt is not repeated and the
    // calculation goes on.
    EXPECT_NE(bad.find(power_prompt + prompt + "Bad Opposite Value input\nEquations"),
              std::string::npos)
        << bad;
    // The cube root of 8 appears although the estimate was refused, so the answer does not depend
    // on it.
    EXPECT_NE(bad.find(results({"2^"})), std::string::npos) << bad;
}

TEST(RootSessionRun, PowerIsAskedAgainUntilAcceptedKeepingTheExpression) {
    // The expression is typed once and four entries follow: 2 is refused but remembered, x is
    // refused and forgotten, the empty line repeats 2 and its refusal, and 3 is accepted. 5^ 9v is
    // -4, so the answer is its real cube root, 1.5874v.
    const std::string text = run_session("1\nRoot\n5^ 9v\n2\nx\n\n3\nRoot\n8^\n\nX\n");
    const std::string expected = "\nInput expression: \n" + power_prompt +
                                 refusal("Cannot get an even root for a v Opposite Value") +
                                 power_prompt + refusal("Power must be a digit") + power_prompt +
                                 "2\n" + refusal("Cannot get an even root for a v Opposite Value") +
                                 power_prompt + results({"1.5874v"});
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // 3 is remembered.
    EXPECT_NE(text.find(power_prompt + "3\n" + results({"2^"})), std::string::npos) << text;
}

}  // namespace
