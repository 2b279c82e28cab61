#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <random>
#include <string>

#include "tolmark/opposite_values.h"
#include "tolmark/term.h"

using namespace tolmark;

namespace {

// A term as read: nothing when it cannot be read; a Counter has no Opposite Value.
struct TermCase {
    std::string text;
    bool readable;
    bool counter;
    double magnitude;
    const char* opposite;  // of a value
};

TEST(ReadTerm, ReadsMagnitudeOppositeSignAndComponent) {
    const std::string huge = "1" + std::string(400, '0') + "^";
    const std::string largest = "17" + std::string(307, '0') + "i^";  // 1.7e308, still finite
    const TermCase cases[] = {
        {"i^", true, false, 1.0, "i^"},  // no digits in front: magnitude 1
        {"v", true, false, 1.0, "v"},
        {"2.25kv", true, false, 2.25, "kv"},
        {"2i3^", true, false, 2.0, "i^"},  // every run of digits leaves the opposite text
        {"5.5.5^", true, false, 5.5, "^"},
        {"5.^", true, false, 5.0, "^"},
        {".5^", true, false, 0.5, "^"},
        {"0^", true, false, 0.0, "^"},
        {"0.1jv", true, false, 0.1, "jv"},
        {"7", true, true, 7.0, ""},  // a Counter
        {"3ij^", false, false, 0, ""},
        {"3?^", false, false, 0, ""},
        {"^i", false, false, 0, ""},
        {".^", false, false, 0, ""},  // a lone point is no number
        {".", false, false, 0, ""},
        {huge, false, false, 0, ""},  // does not fit a finite double
        {largest, true, false, 1.7e308, "i^"},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const std::optional<Term> t = read_term(c.text);
        ASSERT_EQ(t.has_value(), c.readable);
        if (!t)
            continue;
        EXPECT_EQ(t->is_counter(), c.counter);
        EXPECT_EQ(t->magnitude, c.magnitude);
        if (!c.counter) {
            EXPECT_EQ(opposite_text(t->opposite()), c.opposite);
            const std::optional<OppositeValue> named = read_opposite(c.opposite);
            ASSERT_TRUE(named.has_value());
            EXPECT_EQ(t->sign, named->sign);
            EXPECT_EQ(t->component, named->component);
        }
    }
}

TEST(ReadTerm, TinyMagnitudeUnderflowsInsteadOfFailing) {
    const std::optional<Term> t = read_term("0." + std::string(400, '0') + "1^");
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(t->is_counter());
    EXPECT_EQ(t->component, 0);
    EXPECT_EQ(t->sign, Sign::up);
    EXPECT_GE(t->magnitude, 0.0);
    EXPECT_LT(t->magnitude, 1e-300);
}

TEST(ReadTerm, ShortTermAtTheStartAndItsLength) {
    // What follows the short shape is not looked at; anything else gives 0.
    const struct {
        const char* text;
        size_t length;
        bool counter;
        double magnitude;
    } cases[] = {
        {"2i^x", 3, false, 2.0},
        {"0.5v", 4, false, 0.5},
        {".5^ + 1^", 3, false, 0.5},
        {"2i", 1, true, 2.0},
        {"2.5e-3^", 3, true, 2.5},
        {"2I^", 1, true, 2.0},
        {"7", 1, true, 7.0},
        {"", 0, false, 0},
        {"^", 0, false, 0},
        {"1234567890123456^", 0, false, 0},  // more digits than a double keeps exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Term term;
        ASSERT_EQ(short_term_length(c.text, term), c.length);
        if (c.length == 0)
            continue;
        EXPECT_EQ(term.is_counter(), c.counter);
        EXPECT_EQ(term.magnitude, c.magnitude);
        Term whole;
        // read_short_term takes the text only when the shape is all of it.
        EXPECT_EQ(read_short_term(c.text, whole), c.length == std::string_view(c.text).size());
    }
}

TEST(ReadTerm, EmptyTermIsReadAndNamesNoComponent) {
    const std::optional<Term> t = read_term("");
    ASSERT_TRUE(t.has_value());
    EXPECT_TRUE(t->is_counter());
}

TEST(ReadMagnitude, AcceptsDecimalsAndExponentForm) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"5", 5.0},           {"5.", 5.0},          {".5", 0.5},
        {"0.", 0.0},          {".0", 0.0},          {"00", 0.0},
        {"2.25", 2.25},       {".", std::nullopt},  {"", std::nullopt},
        {"1e5", 1e5},         {"2.5E-3", 0.0025},   {"1e+20", 1e20},
        {"1e", std::nullopt}, {"e5", std::nullopt}, {"1e400", std::nullopt},
        {"-1", std::nullopt}, {"5?", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_magnitude(c.text), c.value) << c.text;
}

// Short decimals take a quicker path than long ones; both must give exactly the correctly
// rounded double, as from_chars does.
TEST(ReadMagnitude, EveryDecimalIsTheCorrectlyRoundedDouble) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> length(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int digits = length(random);
        const int point = std::uniform_int_distribution<int>(-1, digits)(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + digit(random));
        }
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(read_magnitude(text), expected) << text;
    }
}

// A common term is read in one pass; it must give what the full rules give: the magnitude as
// read_magnitude reads it, then nothing (a Counter) or the Opposite Value that follows.
TEST(ReadShortTerm, AgreesWithTheFullRules) {
    std::mt19937 random(20261216);
    const std::string pieces[] = {"0", "1", "7", "25", "0.5", ".", "e", "E3",        "-",
                                  "+", "^", "v", "i",  "j",   "k", "x", "123456789", "9"};
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(1, 5);
    int read = 0;
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        for (int n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        std::optional<Term> term = Term{};
        if (!read_short_term(text, *term))
            continue;
        ++read;
        const size_t length = magnitude_length(text);
        ASSERT_EQ(read_magnitude(text.substr(0, length)), term->magnitude) << text;
        const std::string rest = text.substr(length);
        ASSERT_EQ(term->is_counter(), rest.empty()) << text;
        if (!rest.empty()) {
            const auto opposite = read_opposite(rest);
            ASSERT_TRUE(opposite) << text;
            EXPECT_EQ(opposite->sign, term->sign) << text;
            EXPECT_EQ(opposite->component, term->component) << text;
        }
        const std::optional<Term> full = read_term(text);
        ASSERT_TRUE(full) << text;
        EXPECT_EQ(full->magnitude, term->magnitude) << text;
    }
    EXPECT_GT(read, 1000);  // the pieces make many terms of the common shape
}

}  // namespace
