#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "frontends/batch.h"

namespace {

TEST(CheckDegrees, AcceptsWholeDegreesWithTheirSign) {
    struct Case {
        const char* text;
        double degrees;
    };
    const Case cases[] = {
        {"90^", 90},
        {"^90", 90},
        {"90v", -90},
        {"v90", -90},
        {"9v0", -90},
        {"4^5", 45},
        {"^90v", -90},
        {"0^", 0},
        {"007^", 7},
        {"360v", -360},
        {"123456789012345678^", 123456789012345678.0},
    };
    for (const Case& c : cases) {
        CalculatorState state;
        EXPECT_EQ(check_degrees(state, c.text), "") << c.text;
        EXPECT_EQ(state.inp_degrees, c.degrees) << c.text;
    }
}

TEST(CheckDegrees, RefusesWithTheMessageOfTheStepThatFails) {
    const std::string letters_or_no_sign = "You did not enter a valid degree";
    const std::string not_whole = "\n You did not enter a valid degree";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"90", letters_or_no_sign},
        {"90i^", letters_or_no_sign},
        {"j", letters_or_no_sign},
        {"90V", letters_or_no_sign},
        {"45.5^", not_whole},
        {"+90^", not_whole},
        {" 90^", not_whole},
        {"90|", not_whole},
        {"|", not_whole},
        {"^", not_whole},
        {"v", not_whole},
        {"-90v", not_whole},
        {"1e3^", not_whole},
        {"90^\r", not_whole},
        // Too many digits for a double: no angle to turn through.
        {std::string(400, '9') + "^", not_whole},
    };
    for (const Case& c : cases) {
        CalculatorState state;
        state.inp_degrees = 12;
        EXPECT_EQ(check_degrees(state, c.text), "Bad") << c.text;
        EXPECT_EQ(state.error, c.error) << c.text;
        EXPECT_EQ(state.inp_degrees, 12) << c.text;
    }
}

TEST(CheckValue, LowersOnlyTheFourCapitals) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"3I^ 2V", "3i^ 2v"},
        {"1J^ 4Kv", "1j^ 4kv"},
        {"E 1.5E3^ X", "E 1.5E3^ X"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_value(c.text), c.expected) << c.text;
}

BatchRequest rotation_request(const std::string& dim, const std::string& axis) {
    BatchRequest request;
    request.dim = dim;
    request.operation = "r";
    request.axis_rotation = axis;
    request.value_rotation = "1^";
    request.inp_degrees = "90^";
    return request;
}

TEST(CheckApiInputs, EmptyAxisStandsForTheDefaultOfTheDimension) {
    CalculatorState state;
    state.version_type = "Batch";
    BatchRequest r3 = rotation_request("3", "");
    api_start(state, r3);
    EXPECT_EQ(state.input_status, "Good");
    EXPECT_EQ(state.inp1, std::vector<std::string>{"j^"});
    EXPECT_EQ(state.axis_vector.mags[2], 1);
    EXPECT_EQ(state.axis_vector.signs[2], "^");
    EXPECT_EQ(state.inp_degrees, 90);

    BatchRequest r2 = rotation_request("2", "");
    api_start(state, r2);
    EXPECT_EQ(state.input_status, "Good");
    EXPECT_EQ(state.inp1, std::vector<std::string>{"0^"});
}

TEST(CheckApiInputs, StartsEveryRequestAfresh) {
    CalculatorState state;
    state.version_type = "Batch";
    BatchRequest failing = rotation_request("3", "0^");
    api_start(state, failing);
    EXPECT_EQ(state.input_status, "Bad");

    BatchRequest passing = rotation_request("3", "2j^");
    api_start(state, passing);
    EXPECT_EQ(state.input_status, "Good");
    EXPECT_EQ(state.result, "1i^");
    EXPECT_EQ(state.axis_vector.mags[2], 2);
}

TEST(BatchStart, AnswersOneLineAndIgnoresWhatFollows) {
    CalculatorState state;
    state.version_type = "Batch";
    std::istringstream in("2\n+\n1^\n2^\n\n\n\n\n\n\n5^\n3\nRoot\n");
    std::ostringstream out;
    state.in = &in;
    state.out = &out;
    batch_start(state);
    EXPECT_EQ(out.str(), "Result:  3^ Memory: 5^\n");
}

}  // namespace
