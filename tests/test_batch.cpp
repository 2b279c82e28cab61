#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/string_session.h"
#include "tolmark/degrees.h"
#include "tolmark/api.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

// A batch rotation request in R3 (R2: about a point) of 1^ through the given degrees.
RequestFields rotation_request(const std::string& dim, const std::string& axis,
                               const std::string& degrees = "90^") {
    RequestFields fields;
    fields[Field::dimension] = dim;
    fields[Field::operation] = "r";
    fields[Field::axis] = axis;
    fields[Field::value] = "1^";
    fields[Field::degrees] = degrees;
    return fields;
}

std::vector<std::string> batch_messages(const FieldsAnswer& answer) {
    std::vector<std::string> messages;
    for (const Refusal& refusal : answer.refusals)
        messages.push_back(batch_message(refusal));
    return messages;
}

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
        SCOPED_TRACE(c.text);
        const DegreeReading reading = read_degrees(c.text, DegreeForm::whole);
        EXPECT_EQ(reading.fault, DegreeReading::Fault::none);
        EXPECT_EQ(reading.degrees, c.degrees);
        const FieldsAnswer answer = answer_request(rotation_request("3", "j^", c.text));
        EXPECT_FALSE(answer.refused) << answer.result;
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
        // "|" counts as a sign at first but is not removed: no number is left.
        {"90|", not_whole},
        {"|", not_whole},
        {"90|^", not_whole},
        {"^", not_whole},
        {"v", not_whole},
        {"-90v", not_whole},
        {"1e3^", not_whole},
        // Too many digits for a double: no angle to turn through.
        {std::string(400, '9') + "^", not_whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DegreeReading reading = read_degrees(c.text, DegreeForm::whole);
        EXPECT_EQ(reading.fault, c.error == letters_or_no_sign
                                     ? DegreeReading::Fault::no_sign
                                     : DegreeReading::Fault::not_a_number);
        const FieldsAnswer answer = answer_request(rotation_request("3", "j^", c.text));
        EXPECT_TRUE(answer.refused);
        EXPECT_EQ(batch_messages(answer),
                  std::vector<std::string>{"Error with Degree, " + c.error + "\n"});
        EXPECT_EQ(answer.vectors.count("result"), 0u);
    }
}

// Every value field takes "V", "E", "I", "J" and "K" as their lower-case letters.
TEST(RequestLetters, ReadCapitalsAsTheirLowerCaseLetters) {
    struct Case {
        const char* operator_text;
        const char* operand;
        const char* result;  // of "+" in R3
    };
    const Case cases[] = {
        {"3I^ 2V", "1J^", "2v + 3i^ + 1j^"},
        {"1J^ 4Jv", "2I^ 1Iv", "1i^ + 3jv"},
        {"1.5E3^", "2^", "1502^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operator_text);
        RequestFields fields;
        fields[Field::dimension] = "3";
        fields[Field::operation] = "+";
        fields[Field::operator_terms] = c.operator_text;
        fields[Field::operand] = c.operand;
        const FieldsAnswer answer = answer_request(fields);
        EXPECT_FALSE(answer.refused) << answer.result;
        EXPECT_EQ(answer.result, c.result);
    }

    // A "K" beyond R3 is refused as "k" would be.
    RequestFields fields;
    fields[Field::dimension] = "3";
    fields[Field::operation] = "+";
    fields[Field::operator_terms] = "4Kv";
    fields[Field::operand] = "1^";
    EXPECT_EQ(batch_messages(answer_request(fields)),
              std::vector<std::string>{"Error with Operator, Bad Opposite Value input\n"});
}

TEST(RequestRotation, EmptyAxisStandsForTheDefaultOfTheDimension) {
    const FieldsAnswer r3 = answer_request(rotation_request("3", ""));
    EXPECT_FALSE(r3.refused) << r3.result;
    EXPECT_EQ(r3.vectors.at("axis"), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(r3.result, "1i^");
    EXPECT_EQ(answer_line(r3), answer_line(answer_request(rotation_request("3", "j^"))));

    const FieldsAnswer r2 = answer_request(rotation_request("2", ""));
    EXPECT_FALSE(r2.refused) << r2.result;
    EXPECT_EQ(r2.vectors.at("axis"), (std::vector<double>{0, 0}));
    EXPECT_EQ(answer_line(r2), answer_line(answer_request(rotation_request("2", "0^"))));
}

// Each request starts afresh: a refused request leaves nothing (no message, no axis, no
// degrees) behind for the next.
TEST(RequestRotation, StartsEveryRequestAfresh) {
    const FieldsAnswer failing = answer_request(rotation_request("3", "0^", "45"));
    EXPECT_TRUE(failing.refused);
    EXPECT_EQ(batch_messages(failing),
              (std::vector<std::string>{
                  "Error with Axis/Point of Rotation, Cannot rotate around a 0 axis\n",
                  "Error with Degree, You did not enter a valid degree\n"}));

    const FieldsAnswer passing = answer_request(rotation_request("3", "2j^"));
    EXPECT_FALSE(passing.refused) << passing.result;
    EXPECT_TRUE(passing.refusals.empty());
    EXPECT_EQ(passing.result, "1i^");
    EXPECT_EQ(passing.memory, "");
    EXPECT_EQ(passing.vectors.at("axis"), (std::vector<double>{0, 0, 2}));
    EXPECT_EQ(passing.vectors.at("result"), (std::vector<double>{0, 1, 0}));
}

TEST(BatchStart, AnswersOneLineAndIgnoresWhatFollows) {
    EXPECT_EQ(run_batch_session("2\n+\n1^\n2^\n\n\n\n\n\n\n5^\n3\nRoot\n"),
              "Result:  3^ Memory: 5^\n");
}

}  // namespace

namespace {

// Answer lines of mended faults, byte for byte.
TEST(BatchAnswer, MendedRefusalsByteForByte) {
    struct Case {
        const char* what;
        std::string request;
        std::string answer;
    };
    const Case cases[] = {
        {"CRLF lines read as LF lines", "1\r\n+\r\n1^\r\n5^\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
         "Result:  6^ Memory: \n"},
        {"a second carriage return is stray",
         "1\r\n+\r\n1^\r\n5^\r\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
         "Result:  Error with Operand, Bad Opposite Value input\n Memory: \n"},
        {"| is no number", "3\nr\n\n\n\n\n\n1^\n90|\n\n\n",
         "Result:  Error with Degree, \n You did not enter a valid degree\n Memory: \n"},
        {"a lone |", "3\nr\n\n\n\n\n\n1^\n|\n\n\n",
         "Result:  Error with Degree, \n You did not enter a valid degree\n Memory: \n"},
        {"every e is judged", "1\n/\n2 1e3e3^\n4^\n\n\n\n\n\n\n\n",
         "Result:  Error with Operator, Bad Opposite Value input\n Memory: \n"},
        {"a stray e comes before the other rules", "2\n+\n1e3e3^ 5 2k^\n1^\n\n\n\n\n\n\n\n",
         "Result:  Error with Operator, Bad Opposite Value input\n Memory: \n"},
        {"too few lines", "1\n+\n1^\n",
         "Result:  Incomplete request: 11 lines expected, 3 received.\n  Memory: \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_batch_session(c.request), c.answer) << c.what;
}

TEST(BatchAnswer, ARefusedRequestKeepsItsResultEmptyAndItsMemory) {
    RequestFields fields;
    fields[Field::dimension] = "2";
    fields[Field::operation] = "plus";
    fields[Field::memory] = "3^";
    const FieldsAnswer answer = answer_request(fields);
    EXPECT_TRUE(answer.refused);
    EXPECT_EQ(answer.result, "");
    EXPECT_EQ(answer.memory, "3^");
    EXPECT_EQ(answer_line(answer), "Result:  Invalid Operation. plus.\n  Memory: 3^");
}

}  // namespace
