/*
 * Checks rounding to five decimals and the conversion of double and float values to text. Rounding
 * is compared with hand-picked values and with a slower reference that goes through decimal text;
 * the text functions are compared with literal strings. Trimming works on text already made, while
 * the positional form starts from the number. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <random>

#include "notation/number_text.h"

using namespace tolmark;

namespace {

TEST(Rounding, IsExactOnTheStoredValueWithTiesToEven) {
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        {1.234565, 1.23456},  // stored just below the midpoint
        {0.000025, 0.00003},  // stored just above
        {0.015625, 0.01562},  // exact tie, even digit kept
        {0.046875, 0.04688},  // exact tie, rounded up to even
        {2.5, 2.5},          {0.333333, 0.33333}, {1e20, 1e20}, {0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(round_to_factor(c.value), c.expected) << c.value;
}

// Rounding through the fixed-notation text of the stored value: the definition.
double rounded_through_text(double value, int decimals) {
    // With five decimals the longest double takes 316 characters: sign, 309 integer digits, point
    // and decimals.
    std::array<char, 400> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    double rounded = value;
    std::from_chars(buf.data(), end, rounded);
    return rounded;
}

TEST(Rounding, AgreesWithTheTextOfTheStoredValueAcrossMagnitudes) {
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    // The range runs from values that round to zero up to values beyond 2^53, where a double has
    // no fraction left to round.
    std::uniform_int_distribution<int> exponent(-12, 17);
    for (int i = 0; i < 200000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        // A small negative value may round to -0.0, which compares equal to 0.0, so the sign of
        // zero is not checked.
        ASSERT_EQ(round_to_factor(value), rounded_through_text(value, 5)) << value;
    }
    // Exact midpoints and their neighbours, where only the text can decide.
    for (long k = 0; k < 4096; ++k) {
        // Dividing by 64 is exact in binary: k = 0 gives 0.015625, and 1562.5 after scaling.
        const double tie = (2 * k + 1) / 64.0;  // times 10^5 ends in .5 exactly
        for (double value : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), -tie})
            ASSERT_EQ(round_to_factor(value), rounded_through_text(value, 5)) << value;
    }
}

TEST(Rounding, SinglePrecisionRoundsIn32Bits) {
    // Floats near 333 lie about 3e-5 apart, wider than the fifth decimal, so rounding must return
    // its input.
    EXPECT_EQ(round_to_factor(1000.0f / 3.0f), 333.33334f);
    EXPECT_EQ(round_to_factor(0.1f), 0.1f);
    EXPECT_EQ(round_to_factor(3e38f), 3e38f);  // too large to scale: unchanged, never inf
}

// The cases pin both switches of form: 0.0001 and 1e15 stay positional, 9.99999e-05 and 1e16 take
// an exponent.
TEST(NumberText, DoubleIsShortestRoundTripInPositionalOrExponentForm) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3.0"},
        {100.0, "100.0"},
        {0.0001, "0.0001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1e-05, "1e-05"},
        {5e-05, "5e-05"},
        {9.99999e-05, "9.99999e-05"},
        {2.5e20, "2.5e+20"},
        {0.0, "0.0"},
        {6.0, "6.0"},
        {123456.789, "123456.789"},
        {1.5e-300, "1.5e-300"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

// Digits need only identify the float: 4.4f widened to double would print as 4.400000095367432.
TEST(NumberText, SingleIsJudgedOn32BitValue) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {333.33334f, "333.33334"},
        {0.0001f, "1e-04"},  // the float nearest 0.0001 lies just below
                             // it
        {0.0015f, "0.0015"},
        {4.4f, "4.4"},
        {1e16f, "1e+16"},
        {6.0f, "6.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

// The last zero of "100.0" goes but those before the point stay, as does the zero inside the
// exponent of "1e+20".
TEST(NumberText, TrimmedDropsPositionalZerosOnly) {
    EXPECT_EQ(trimmed_text("3.0"), "3");
    EXPECT_EQ(trimmed_text("100.0"), "100");
    EXPECT_EQ(trimmed_text("0.5"), "0.5");
    EXPECT_EQ(trimmed_text("1e-05"), "1e-05");
    EXPECT_EQ(trimmed_text("1e+20"), "1e+20");
}

TEST(NumberText, PositionalKeepsTheDigitsOfExponentForms) {
    EXPECT_EQ(positional_text(1e-05), "0.00001");
    EXPECT_EQ(positional_text(1.5e-05), "0.000015");
    EXPECT_EQ(positional_text(1e16), "10000000000000000.0");
    EXPECT_EQ(positional_text(2.5e20), "250000000000000000000.0");
    EXPECT_EQ(positional_text(3.0), "3.0");
    EXPECT_EQ(positional_text(1e-04f), "0.0001");
}

}  // namespace
