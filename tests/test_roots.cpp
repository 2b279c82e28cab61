#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "operations/roots.h"
#include "tests/string_session.h"
#include "values/check_input.h"

namespace {

// A Root request set up as the front end leaves it: expression validated into `inp1`, the
// raw text in `unformatted_inp1`, the power lines waiting on the input stream.
struct RootSession {
    std::istringstream in;
    std::ostringstream out;
    CalculatorState state;

    RootSession(const std::string& dim, const std::string& expression,
                const std::string& input = "", const std::string& version_type = "Online")
        : in(input) {
        state.in = &in;
        state.out = &out;
        state.version_type = version_type;
        state.dim = dim;
        state.operation = "Root";
        state.unformatted_inp1 = expression;
        state.inp1 = check_input(state, expression, "y").terms;
    }
};

// The output of showing each value as a result.
std::string results(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& v : values)
        text += "\nResult: " + v + " \n\n\n";
    return text;
}

const std::string power_prompt = "\nInput power: \n";

std::string refusal(const std::string& message) {
    return "\n " + message + "\n";
}

TEST(Roots, ShowsTheRootsOfEachDimensionInTurningOrder) {
    struct Case {
        const char* dim;
        const char* expression;
        int power;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"1", "4^", 2, {"2^", "2v"}},
        {"1", "8v", 3, {"2v"}},  // the second of three roots; the others are not real
        {"1", "8^", 3, {"2^"}},
        {"1", "0^", 3, {"0", "0", "0"}},
        {"1", "9^ 5v", 2, {"2^", "2v"}},  // the value 4^, whatever the last term
        {"1", "9v 5^", 3, {"1.5874v"}},
        {"1", "0v", 2, {"0", "0"}},
        {"1", "1v 1^", 2, {"0", "0"}},  // zero left with sign v is still zero
        {"1", "0.0000000001^", 2, {"1e-05^", "1e-05v"}},
        {"2", "4v", 2, {"2i^", "2iv"}},
        {"2", "4v 1iv 1i^", 2, {"2i^", "2iv"}},  // a zero part is a positive zero
        {"2", "1^ 1i^", 2, {"1.09868^ + 0.45509i^", "1.09868v + 0.45509iv"}},
        {"2",
         "16v",
         4,
         {"1.41421^ + 1.41421i^", "1.41421v + 1.41421i^", "1.41421v + 1.41421iv",
          "1.41421^ + 1.41421iv"}},
        {"2",
         "1^",
         10,
         {"1^", "0.80902^ + 0.58779i^", "0.30902^ + 0.95106i^", "0.30902v + 0.95106i^",
          "0.80902v + 0.58779i^", "1v", "0.80902v + 0.58779iv", "0.30902v + 0.95106iv",
          "0.30902^ + 0.95106iv", "0.80902^ + 0.58779iv"}},
        {"3", "4^ 9i^ 16jv", 2, {"2^ + 3i^ + 4jv"}},
        {"3", "0^", 2, {}},
        {"3", "0.00000000001^", 2, {}},  // 3.2e-06 rounds to 0
        {"4", "4v", 2, {"2v"}},
        {"4", "8kv", 3, {"2kv"}},
        {"4", "16j^", 10, {"1.31951j^"}},
    };
    for (const Case& c : cases) {
        RootSession s(c.dim, c.expression);
        s.state.inp_power = c.power;
        take_roots(s.state);
        EXPECT_EQ(s.out.str(), results(c.shown))
            << "R" << c.dim << " " << c.expression << " power " << c.power;
    }
}

TEST(Roots, RefusedEvenRootOfANegativeValueInR1ShowsNothingIfReached) {
    // 4v has no real square root: without the power check's refusal, nothing is shown and
    // the result stays zero.
    RootSession s("1", "9v 5^");
    s.state.inp_power = 2;
    take_roots(s.state);
    EXPECT_EQ(s.out.str(), "");
    EXPECT_EQ(s.state.result_vector.mags[0], 0);
    EXPECT_EQ(s.state.result_vector.signs[0], " ");
}

TEST(Roots, ResultVectorIsTheFirstRootShown) {
    struct Case {
        const char* dim;
        const char* expression;
        int power;
        std::array<double, 2> mags;
        std::array<const char*, 2> signs;
    };
    const Case cases[] = {
        {"1", "4^", 2, {2, 0}, {"^", " "}},
        {"1", "8v", 3, {2, 0}, {"v", " "}},
        {"2", "1^ 1i^", 2, {1.09868, 0.45509}, {"^", "^"}},
        {"2", "4v", 2, {0, 2}, {"^", "^"}},
        // The tiny negative imaginary part rounds to a negative zero, held as 0 with "^".
        {"2", "4^ 0.0000000001iv", 2, {2, 0}, {"^", "^"}},
        {"2", "16v", 4, {1.41421, 1.41421}, {"^", "^"}},
    };
    for (const Case& c : cases) {
        RootSession s(c.dim, c.expression);
        s.state.inp_power = c.power;
        take_roots(s.state);
        const ComponentVector& r = s.state.result_vector;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(r.mags[k], c.mags[k]) << c.expression << " component " << k;
            EXPECT_FALSE(std::signbit(r.mags[k])) << c.expression << " component " << k;
            EXPECT_EQ(r.signs[k], c.signs[k]) << c.expression << " component " << k;
        }
    }
}

TEST(Roots, ComponentwiseRootsSetSolutionFoundAndTheResultVector) {
    RootSession shown("3", "4^ 9i^ 16jv");
    shown.state.inp_power = 2;
    take_roots(shown.state);
    EXPECT_EQ(shown.state.solution_found_overall, "y");
    const ComponentVector& r = shown.state.result_vector;
    EXPECT_EQ(r.mags, (std::array<double, 4>{2, 3, 4, 0}));
    EXPECT_EQ(r.signs, (std::array<std::string, 4>{"^", "^", "v", " "}));

    // Nothing shown: the result keeps the unrounded roots, all too small to show.
    RootSession hidden("3", "0.00000000001^");
    hidden.state.inp_power = 2;
    take_roots(hidden.state);
    EXPECT_EQ(hidden.state.solution_found_overall, "n");
    EXPECT_DOUBLE_EQ(hidden.state.result_vector.mags[0], std::sqrt(1e-11));

    // Rounded before the threshold: 7e-06 rounds to 0.00001, which is shown.
    RootSession rounded_up("3", "0.000000000049^");
    rounded_up.state.inp_power = 2;
    take_roots(rounded_up.state);
    EXPECT_EQ(rounded_up.out.str(), results({"1e-05^"}));
}

TEST(Roots, RootHandsBackPrincipalRootFirstThenTurningOrder) {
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
        EXPECT_NEAR(std::abs(w) / (std::sqrt(std::sqrt(2.0)) * std::sqrt(1.7e308)), 1, 1e-12);
    }
}

TEST(Roots, ValuesTooLargeToHoldAreOutOfRangeNeverInfOrNan) {
    const std::string big = "1" + std::string(308, '7');  // about 1.8e308: twice overflows
    struct Case {
        const char* dim;
        std::string expression;
        int power;
    };
    const Case cases[] = {
        {"1", big + "^ " + big + "^", 2},
        {"2", big + "v " + big + "v", 3},
        {"2", big + "i^ " + big + "i^", 2},
        {"3", big + "j^ " + big + "j^", 2},
    };
    for (const Case& c : cases) {
        RootSession s(c.dim, c.expression);
        s.state.inp_power = c.power;
        take_roots(s.state);
        const std::string out = s.out.str();
        EXPECT_EQ(out.find("inf"), std::string::npos) << out;
        EXPECT_EQ(out.find("nan"), std::string::npos) << out;
        EXPECT_EQ(out, "Result out of range\n") << "R" << c.dim;
        for (double m : s.state.result_vector.mags)
            EXPECT_TRUE(std::isfinite(m));
    }

    RootSession finite("2", big + "^ " + big + "i^");
    finite.state.inp_power = 2;
    take_roots(finite.state);
    EXPECT_EQ(finite.out.str().find("out of range"), std::string::npos);
}

TEST(Roots, BatchAppendsEachRootToTheResultText) {
    RootSession s("2", "16v", "", "Batch");
    s.state.inp_power = 4;
    take_roots(s.state);
    EXPECT_EQ(s.out.str(), "");
    EXPECT_EQ(s.state.result,
              "1.41421^ + 1.41421i^, 1.41421v + 1.41421i^, 1.41421v + 1.41421iv, "
              "1.41421^ + 1.41421iv");
}

TEST(PowerCheck, ChecksInOrderAndRemembersEveryDigitsOnlyEntry) {
    struct Case {
        const char* dim;
        const char* expression;
        const char* entry;
        const char* prev_before;
        const char* message;  // "" when accepted
        const char* prev_after;
        int power;  // checked when the entry is digits only
    };
    const char* digit = "Power must be a digit";
    const char* range = "Root must be for power of 2 or greater and less than 11";
    const char* even = "Cannot get an even root for a v Opposite Value";
    const char* r3 = "For R3, only as far as cube roots are calculated at this stage.";
    const Case cases[] = {
        {"1", "4^", "2", "", "", "2", 2},
        {"1", "4^", "03", "", "", "03", 3},
        {"1", "4^", "10", "", "", "10", 10},
        {"1", "4^", " 3", "7", digit, "7", 0},
        {"1", "4^", "3 ", "7", digit, "7", 0},
        {"1", "4^", "+3", "7", digit, "7", 0},
        {"1", "4^", "-3", "7", digit, "7", 0},
        {"1", "4^", "3.0", "7", digit, "7", 0},
        {"1", "4^", "3^", "7", digit, "7", 0},
        {"1", "4^", "11", "", range, "11", 11},
        {"1", "4^", "1", "", range, "1", 1},
        {"1", "4^", "0", "", range, "0", 0},
        {"1", "4^", "99999999999999999999", "", range, "99999999999999999999", -1},
        // The even-root check looks at the value, not at the last term typed.
        {"1", "5^ 9v", "2", "", even, "2", 2},
        {"1", "9v 5^", "2", "", even, "2", 2},
        {"1", "9v 5^", "10", "", even, "10", 10},
        {"1", "9v 5^", "12", "", range, "12", 12},
        {"1", "9^ 5v", "2", "", "", "2", 2},
        {"1", "0v", "2", "", "", "2", 2},
        {"1", "1v 1^", "2", "", "", "2", 2},
        {"1", "5^ 9v", "3", "", "", "3", 3},
        {"2", "4v", "2", "", "", "2", 2},
        {"3", "4v", "2", "", "", "2", 2},
        {"3", "4^", "4", "", r3, "4", 4},
        {"3", "4^", "11", "", range, "11", 11},
        {"4", "4v", "10", "", "", "10", 10},
    };
    for (const Case& c : cases) {
        RootSession s(c.dim, c.expression, std::string(c.entry) + "\n");
        s.state.prev_power = c.prev_before;
        const std::string status = check_power(s.state);
        const std::string message = c.message;
        const std::string where =
            std::string("R") + c.dim + " " + c.expression + " [" + c.entry + "]";
        EXPECT_EQ(status, message.empty() ? "Good" : "Bad") << where;
        EXPECT_EQ(s.out.str(), power_prompt + (message.empty() ? "" : refusal(message))) << where;
        EXPECT_EQ(s.state.prev_power, c.prev_after) << where;
        if (!message.empty()) {
            EXPECT_EQ(s.state.error, message) << where;
        }
        if (c.power > 0) {
            EXPECT_EQ(s.state.inp_power, c.power) << where;
        }
    }
}

TEST(PowerCheck, EmptyEntryStandsForThePreviousPowerAndEchoesIt) {
    // First Root of the run: an empty echo, then the digit message.
    RootSession first("1", "4^", "\n");
    EXPECT_EQ(check_power(first.state), "Bad");
    EXPECT_EQ(first.out.str(), power_prompt + "\n" + refusal("Power must be a digit"));

    // 11 is remembered although refused, so the empty entry is refused the same way.
    RootSession again("1", "4^", "11\n\n3\n\n");
    const std::string range = refusal("Root must be for power of 2 or greater and less than 11");
    EXPECT_EQ(check_power(again.state), "Bad");
    EXPECT_EQ(check_power(again.state), "Bad");
    EXPECT_EQ(check_power(again.state), "Good");
    EXPECT_EQ(check_power(again.state), "Good");
    EXPECT_EQ(again.state.inp_power, 3);
    EXPECT_EQ(again.out.str(), power_prompt + range + power_prompt + "11\n" + range + power_prompt +
                                   power_prompt + "3\n");
}

TEST(PowerCheck, EndOfInputWhileAskingEndsTheDialogue) {
    RootSession s("1", "4^", "");
    EXPECT_THROW(check_power(s.state), InputEnded);
}

TEST(PowerCheck, BatchReadsTheRequestsPowerAndPrintsNothing) {
    struct Case {
        const char* dim;
        const char* expression;
        const char* power_line;
        const char* status;
        const char* error;
    };
    const Case cases[] = {
        {"1", "4^", "2", "Good", ""},
        {"1", "4^", "011", "Bad", "Root must be for power of 2 or greater and less than 11"},
        {"1", "4^", "", "Bad", "Power must be a digit"},
        {"1", "9v 5^", "2", "Bad", "Cannot get an even root for a v Opposite Value"},
        {"3", "8^", "3", "Good", ""},  // no estimate dialogue in a request
        {"3", "8^", "4", "Bad", "For R3, only as far as cube roots are calculated at this stage."},
    };
    for (const Case& c : cases) {
        RootSession s(c.dim, c.expression, "unread\n", "Batch");
        s.state.unformatted_inp1 = "";
        s.state.inp_power_text = c.power_line;
        EXPECT_EQ(check_power(s.state), c.status) << c.power_line;
        EXPECT_EQ(s.state.error, c.error) << c.power_line;
        EXPECT_EQ(s.out.str(), "") << c.power_line;
        std::string left;
        std::getline(s.in, left);
        EXPECT_EQ(left, "unread") << c.power_line;
    }
}

TEST(RoughEstimate, EmptyLineTracesTheDefaultEstimate) {
    const std::string prompt =
        "\nInput rough estimate of roots, default is cube-root of each individual term:\n";
    struct Case {
        const char* expression;
        const char* trace;
    };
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
        RootSession s("3", c.expression, "3\n\n");
        EXPECT_EQ(check_power(s.state), "Good") << c.expression;
        EXPECT_EQ(s.out.str(), power_prompt + prompt + c.trace) << c.expression;
    }
}

TEST(RoughEstimate, TypedEstimateIsOnlyValidated) {
    const std::string prompt =
        "\nInput rough estimate of roots, default is cube-root of each individual term:\n";
    RootSession typed("3", "8^ 1i^", "3\n2^ 1i^\n");
    EXPECT_EQ(check_power(typed.state), "Good");
    EXPECT_EQ(typed.out.str(), power_prompt + prompt);

    // A refused estimate prints its message; the power stays accepted.
    RootSession bad("3", "8^", "3\n2k^\n");
    EXPECT_EQ(check_power(bad.state), "Good");
    EXPECT_EQ(bad.state.inp_power, 3);
    EXPECT_EQ(bad.out.str(), power_prompt + prompt + "Bad Opposite Value input\n");
}

TEST(RootSessionRun, PowerIsAskedAgainUntilAcceptedKeepingTheExpression) {
    StringSession session("1\nRoot\n5^ 9v\n2\nx\n\n3\nX\n");
    const std::string text = session.run();
    const std::string expected = "\nInput expression: \n" + power_prompt +
                                 refusal("Cannot get an even root for a v Opposite Value") +
                                 power_prompt + refusal("Power must be a digit") + power_prompt +
                                 "2\n" + refusal("Cannot get an even root for a v Opposite Value") +
                                 power_prompt + results({"1.5874v"});
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(session.state.prev_power, "3");
}

}  // namespace
