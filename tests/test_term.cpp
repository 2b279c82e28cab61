#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "values/term.h"

namespace {

struct TermCase {
    std::string text;
    double magnitude;
    const char* sign;
    std::optional<int> component;
    const char* opposite;
    const char* status;
};

TEST(CleanOneTerm, ReadsMagnitudeOppositeSignAndComponent) {
    const std::string huge = "1" + std::string(400, '0') + "^";
    const std::string largest = "17" + std::string(307, '0') + "i^";  // 1.7e308, still finite
    const TermCase cases[] = {
        {"i^", 1.0, "^", 1, "i^", "Good"},  // no digits in front: magnitude 1
        {"v", 1.0, "v", 0, "v", "Good"},
        {"2.25kv", 2.25, "v", 3, "kv", "Good"},
        {"2i3^", 2.0, "^", 1, "i^", "Good"},  // every run of digits leaves the opposite text
        {"5.5.5^", 5.5, "^", 0, "^", "Good"},
        {"5.^", 5.0, "^", 0, "^", "Good"},
        {".5^", 0.5, "^", 0, "^", "Good"},
        {"0^", 0.0, "^", 0, "^", "Good"},
        {"0.1jv", 0.1, "v", 2, "jv", "Good"},
        {"7", 7.0, "", std::nullopt, "", "Good"},  // a Counter
        {"3ij^", 3.0, "", std::nullopt, "ij^", "Bad"},
        {"3?^", 3.0, "", std::nullopt, "?^", "Bad"},
        {"^i", 1.0, "", std::nullopt, "^i", "Bad"},
        {".^", 0.0, "", std::nullopt, "^", "Bad"},  // a lone point is no number
        {".", 0.0, "", std::nullopt, "", "Bad"},
        {huge, 0.0, "", std::nullopt, "^", "Bad"},  // does not fit a finite double
        {largest, 1.7e308, "^", 1, "i^", "Good"},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const Term t = clean_one_term(c.text);
        EXPECT_EQ(t.status, c.status);
        EXPECT_EQ(t.opposite, c.opposite);
        EXPECT_EQ(t.sign, c.sign);
        EXPECT_EQ(t.component, c.component);
        if (t.status == "Good") {
            EXPECT_EQ(t.magnitude, c.magnitude);
        }
    }
}

TEST(CleanOneTerm, TinyMagnitudeUnderflowsInsteadOfFailing) {
    const Term t = clean_one_term("0." + std::string(400, '0') + "1^");
    EXPECT_EQ(t.status, "Good");
    EXPECT_EQ(t.component, 0);
    EXPECT_GE(t.magnitude, 0.0);
    EXPECT_LT(t.magnitude, 1e-300);
}

TEST(CleanOneTerm, EmptyTermIsGoodAndNamesNothing) {
    const Term t = clean_one_term("");
    EXPECT_EQ(t.status, "Good");
    EXPECT_EQ(t.opposite, "");
    EXPECT_EQ(t.sign, "");
    EXPECT_FALSE(t.component.has_value());
}

TEST(ReadMagnitude, AcceptsOnlyPlainDecimals) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"5", 5.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"0.", 0.0},
        {".0", 0.0},
        {"00", 0.0},
        {"2.25", 2.25},
        {".", std::nullopt},
        {"", std::nullopt},
        {"1e5", std::nullopt},
        {"-1", std::nullopt},
        {"5?", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_magnitude(c.text), c.value) << c.text;
}

}  // namespace
