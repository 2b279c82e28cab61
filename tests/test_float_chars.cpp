/*
 * Runs the same numbers through the functions in `fallback` and through the standard library, and
 * compares the characters written, the error codes, the end pointers and the bits read back. Two
 * helpers of the same shape produce the shortest scientific text, one from each side, and the
 * double and float tests share them and the table of awkward values. The random engines have fixed
 * seeds, so a mismatch comes back on the next run of the same build.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "notation/float_chars.h"

// The stand-in for floating-point <charconv> (used where the standard library lacks it, as in
// the static site's engine) must give what <charconv> gives, text for text and bit for bit.

namespace {

using namespace tolmark::float_chars;

template <typename T>
std::string standard_shortest(T value) {
    // No precision is passed, so the fewest digits that read back as the same value are written.
    // The longest such double takes 24 characters, as in -2.2250738585072014e-308, well within 64.
    std::array<char, 64> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    EXPECT_EQ(ec, std::errc());
    return std::string(buf.data(), end);
}

template <typename T>
std::string stand_in_shortest(T value) {
    std::array<char, 64> buf{};
    const auto [end, ec] = fallback::shortest_scientific(buf.data(), buf.data() + buf.size(), value);
    EXPECT_EQ(ec, std::errc());
    return std::string(buf.data(), end);
}

// Values where the shortest text is hard to get right: powers of two (whose interval is
// narrower below), the ends of the range, subnormals, and round decimals.
template <typename T>
std::vector<T> awkward_values() {
    std::vector<T> values = {std::numeric_limits<T>::max(),   std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::epsilon(),
                             T(0.1), T(0.3), T(1) / T(3), T(9.5), T(1e15), T(123456.789),
                             T(1e-5), T(99999.99)};
    // `min_exponent` is one above the exponent of the smallest normal power, hence the - 1: for
    // double the loop runs from 2^-1022 to 2^1023, for float from 2^-126 to 2^127.
    for (int e = std::numeric_limits<T>::min_exponent - 1; e < std::numeric_limits<T>::max_exponent; ++e) {
        const T power = std::ldexp(T(1), e);
        values.push_back(power);
        // Below the smallest normal power this neighbour is the largest subnormal.
        values.push_back(std::nextafter(power, T(0)));
        values.push_back(std::nextafter(power, std::numeric_limits<T>::infinity()));
    }
    return values;
}

TEST(FloatChars, ShortestTextOfDoublesIsTheStandardOne) {
    for (const double value : awkward_values<double>())
        EXPECT_EQ(stand_in_shortest(value), standard_shortest(value)) << value;
    std::mt19937_64 random(35);
    std::uniform_real_distribution<double> uniform(-1e6, 1e6);
    for (int i = 0; i < 30'000; ++i) {
        // Any bit pattern of a finite double, and everyday magnitudes.
        const double any = std::bit_cast<double>(random());
        // Random bits can form an infinity or a NaN, which have no digits to compare.
        if (std::isfinite(any) && any != 0) {
            EXPECT_EQ(stand_in_shortest(any), standard_shortest(any)) << any;
        }
        const double everyday = uniform(random);
        EXPECT_EQ(stand_in_shortest(everyday), standard_shortest(everyday)) << everyday;
    }
}

TEST(FloatChars, ShortestTextOfFloatsIsTheStandardOne) {
    for (const float value : awkward_values<float>())
        EXPECT_EQ(stand_in_shortest(value), standard_shortest(value)) << value;
    std::mt19937 random(35);
    for (int i = 0; i < 30'000; ++i) {
        // The engine's result type may be wider than 32 bits, and `bit_cast` needs equal sizes.
        const float any = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(any) && any != 0) {
            EXPECT_EQ(stand_in_shortest(any), standard_shortest(any)) << any;
        }
    }
}

TEST(FloatChars, FixedTextAndReadingBackAreTheStandardOnes) {
    std::mt19937_64 random(35);
    std::uniform_real_distribution<double> uniform(-1e7, 1e7);
    for (int i = 0; i < 20'000; ++i) {
        const double value = i % 2 ? uniform(random) : std::bit_cast<double>(random());
        if (!std::isfinite(value))
            continue;
        // The parity of `i` also picks the source of the value: everyday magnitudes get 1, 3, ...
        // 15 decimals, raw bit patterns 0, 2, ... 14.
        const int decimals = i % 16;
        // Fixed notation writes out the whole integer part: up to 309 digits, with a sign, a point
        // and at most 15 decimals, makes 326 characters.
        std::array<char, 400> standard{};
        std::array<char, 400> stand_in{};
        const auto a = std::to_chars(standard.data(), standard.data() + standard.size(), value,
                                     std::chars_format::fixed, decimals);
        const auto b = fallback::fixed(stand_in.data(), stand_in.data() + stand_in.size(), value,
                                       decimals);
        ASSERT_EQ(a.ec, b.ec) << value;
        if (a.ec != std::errc())
            continue;
        const std::string text(standard.data(), a.ptr);
        EXPECT_EQ(std::string(stand_in.data(), b.ptr), text);
        double read_standard = 0;
        double read_stand_in = 0;
        // Both readers get the same text, so a difference here is one of reading alone. The text
        // is rounded and need not give `value` back: 1e-300 with 4 decimals is "0.0000".
        std::from_chars(text.data(), text.data() + text.size(), read_standard);
        fallback::parse(text.data(), text.data() + text.size(), read_stand_in);
        // Comparing bits tells -0.0, read from a text such as "-0.0000", from 0.0, which == does
        // not.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read_stand_in), std::bit_cast<std::uint64_t>(read_standard))
            << text;
    }
}

TEST(FloatChars, ReadingOutOfRangeIsReportedAndLeavesTheValue) {
    for (const std::string text : {"1e400", "1e-400"}) {
        // Any value that neither text could give will do: a 7 left at the end shows that nothing
        // was stored.
        double standard = 7;
        double stand_in = 7;
        const auto a = std::from_chars(text.data(), text.data() + text.size(), standard);
        const auto b = fallback::parse(text.data(), text.data() + text.size(), stand_in);
        EXPECT_EQ(a.ec, std::errc::result_out_of_range) << text;
        EXPECT_EQ(b.ec, a.ec) << text;
        EXPECT_EQ(b.ptr, a.ptr) << text;
        EXPECT_EQ(stand_in, standard) << text;
    }
}

}  // namespace
