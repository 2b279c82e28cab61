/*
 * Pins down the wording of refusals. The first test walks the list of codes and checks that name,
 * reverse lookup and text agree, the second compares complete messages for chosen codes in the
 * console, batch and plain forms, and the third crosses codes with fields to check the shape of
 * the plain form alone. A refusal is built from a code, a field and a detail text and handed
 * straight to the message functions, so no session is needed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tolmark/refusal.h"

using namespace tolmark;

namespace {

TEST(RefusalTable, EveryCodeHasItsOwnStableNameAndWords) {
    // The set holds views, so the characters behind a name must outlive the loop pass that fetched
    // it.
    std::set<std::string_view> names;
    for (RefusalCode code : all_refusal_codes) {
        const std::string_view name = refusal_code_name(code);
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(names.insert(name).second) << "a name given twice";
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"),
                  std::string_view::npos);
        RefusalCode back{};
        // A failed lookup has to end the test, because back would then hold the enum's zero value
        // and could match the code by chance.
        ASSERT_TRUE(refusal_code_from_name(name, back));
        EXPECT_EQ(back, code);
        EXPECT_FALSE(refusal_text(code).empty());
    }
    RefusalCode none{};
    // These are the printed words of too_large, not its name; the lookup goes by name and must
    // turn them down.
    EXPECT_FALSE(refusal_code_from_name("Bad Opposite Value input", none));
}

// The words each edition prints, byte for byte, and the one-line form of the API.
TEST(RefusalTable, EachEditionFramesTheWordsItsOwnWay) {
    struct Case {
        Refusal refusal;
        std::string console;
        std::string batch;
        std::string plain;
    };
    using enum RefusalCode;
    // The detail text lands between fixed words: 3 gives "3 received", and an empty one leaves two
    // dots together in "Invalid Operand..". The two degree codes share their console and plain
    // words and differ only in the batch form, where one has an extra line break, so both rows are
    // needed.
    const Case cases[] = {
        {{too_large, Field::operand, {}},
         "Bad Opposite Value input",
         "Error with Operand, Bad Opposite Value input\n",
         "Error with Operand, Bad Opposite Value input"},
        {{number_without_sign, Field::memory, {}},
         "Bad Opposite Value or Counter input",
         "Error with memory input, Bad Opposite Value or Counter input\n",
         "Error with memory input, Bad Opposite Value or Counter input"},
        {{zero_axis, Field::axis, {}},
         "Cannot rotate around a 0 axis",
         "Error with Axis/Point of Rotation, Cannot rotate around a 0 axis\n",
         "Error with Axis/Point of Rotation, Cannot rotate around a 0 axis"},
        {{power_out_of_range, Field::power, "11"},
         "\n Root must be for power of 2 or greater and less than 11",
         "Invalid Power.11.\n ",
         "Invalid Power.11."},
        {{degree_without_sign, Field::degrees, {}},
         "\nYou did not enter a valid degree",
         "Error with Degree, You did not enter a valid degree\n",
         "Error with Degree, You did not enter a valid degree"},
        {{degree_not_a_number, Field::degrees, {}},
         "\nYou did not enter a valid degree",
         "Error with Degree, \n You did not enter a valid degree\n",
         "Error with Degree, You did not enter a valid degree"},
        {{invalid_operation, Field::operation, "Mr"},
         "Invalid Operation. Mr.\n ",
         "Invalid Operation. Mr.\n ",
         "Invalid Operation. Mr."},
        {{missing_operand, Field::operand, ""},
         "Invalid Operand..\n ",
         "Invalid Operand..\n ",
         "Invalid Operand.."},
        {{invalid_dimension, Field::dimension, {}},
         "Invalid Dimension. ",
         "Invalid Dimension. ",
         "Invalid Dimension."},
        {{incomplete_request, Field::operand, "3"},
         "Incomplete request: 11 lines expected, 3 received.\n ",
         "Incomplete request: 11 lines expected, 3 received.\n ",
         "Incomplete request: 11 lines expected, 3 received."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(refusal_code_name(c.refusal.code)));
        EXPECT_EQ(console_message(c.refusal), c.console);
        EXPECT_EQ(batch_message(c.refusal), c.batch);
        EXPECT_EQ(plain_message(c.refusal), c.plain);
    }
}

TEST(RefusalTable, PlainMessagesAreSingleLinesForEveryCodeAndField) {
    for (RefusalCode code : all_refusal_codes) {
        for (const FieldInfo& field : field_table) {
            // The detail is not empty, so forms that quote it are tried with something to quote.
            const std::string plain = plain_message({code, field.field, "x"});
            EXPECT_EQ(plain.find('\n'), std::string::npos) << plain;
            EXPECT_FALSE(plain.empty());
            EXPECT_NE(plain.back(), ' ') << plain;
        }
    }
}

}  // namespace
