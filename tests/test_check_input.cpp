#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/string_session.h"
#include "tolmark/check_input.h"
#include "tolmark/operations.h"

using namespace tolmark;

namespace {

using Terms = std::vector<std::string>;

const char* const bad_value = "Bad Opposite Value input";
const char* const missing = "Missing or bad Opposite Value input";
const char* const bad_counter = "Bad Opposite Value or Counter input";
const char* const r4_roots = "For R4 and higher, only roots of single terms can be calculated";
const char* const divide_by_0 = "Cannot divide by 0";

struct Case {
    const char* dim;
    const char* operation;
    std::string line;
    const char* flag;  // "y" for the first input of the operation
    Terms terms;
    const char* error;  // "" for a line that passes
};

LineContext context_of(const char* dim, const char* operation, const char* flag) {
    const OperationInfo* info = find_operation(operation);
    EXPECT_NE(info, nullptr) << operation;
    return {info ? info->operation : Operation::add, std::stoi(dim), std::string(flag) == "y"};
}

class CheckInput : public ::testing::Test {
  protected:
    void run(const Case& c) {
        SCOPED_TRACE(std::string("R") + c.dim + " " + c.operation + " [" + c.line + "] " + c.flag);
        const CheckedLine checked = check_input(c.line, context_of(c.dim, c.operation, c.flag));
        EXPECT_EQ(checked.texts, c.terms);
        if (std::string(c.error).empty()) {
            EXPECT_FALSE(checked.refusal.has_value());
        } else {
            ASSERT_TRUE(checked.refusal.has_value());
            EXPECT_EQ(refusal_text(checked.refusal->code), c.error);
        }
    }
};

TEST_F(CheckInput, CleansTheLineIntoTerms) {
    const Case cases[] = {
        {"2", "+", "2^ + 3i^", "y", {"2^", "3i^"}, ""},
        {"2", "+", "(2v + 3iv)", "n", {"2v", "3iv"}, ""},
        {"2", "+", "2^+3i^", "n", {"2^", "3i^"}, ""},
        {"2", "+", "2^\t3i^", "n", {"2^", "3i^"}, ""},
        {"1", "+", "  1^ ,  2v", "n", {"1^", "2v"}, ""},
        {"1", "+", "1e5^", "n", {"1e5^"}, ""},
        {"2", "+", "2.5e-3i^", "n", {"2.5e-3i^"}, ""},
        {"1", "+", "1e-05^ ", "y", {"1e-05^"}, ""},  // a recalled exponent-form memory term
        {"1", "+", "1e+20^", "y", {"1e+20^"}, ""},
        {"1", "+", "1.5E3^", "n", {"1.5e3^"}, ""},
        {"1", "+", "5V", "n", {"5v"}, ""},
        {"1", "+", "5..5^ 1...5v", "n", {"5.5^", "1.5v"}, ""},
        {"2", "+", "3I^ 2J", "n", {"3i^", "2j"}, bad_counter},  // "J" is read as "j"...
        {"3", "+", "3I^ 2Jv 1j^", "n", {"3i^", "2jv", "1j^"}, ""},
        {"1", "+", "0", "n", {"0^"}, ""},
        {"1", "+", "v", "n", {"v"}, ""},
        {"4", "+", "1k^ 2kv", "n", {"1k^", "2kv"}, ""},
        {"3", "+", "3ij^", "n", {"3ij^"}, ""},  // left to the term reading
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(CheckInput, RefusesWithTheMessageOfItsRule) {
    const Case cases[] = {
        {"1", "+", "1^2^", "n", {"1^2^"}, bad_value},
        {"1", "+", "^5", "n", {"^5"}, bad_value},
        {"1", "+", "v^", "n", {"v^"}, bad_value},
        {"1", "+", "5V^", "n", {"5v^"}, bad_value},
        // Characters outside the notation, and an "e" that is no exponent, refuse the line.
        {"1", "+", "-5^", "n", {}, bad_value},
        {"3", "+", "3?^ 3ij^", "n", {}, bad_value},
        {"1", "+", "+-*/()", "y", {}, bad_value},
        {"1", "+", "e", "n", {}, bad_value},
        {"1", "+", "1e^5", "n", {}, bad_value},
        {"1", "+", "2^ 1e", "n", {}, bad_value},
        {"1", "+", "1i^", "n", {"1i^"}, bad_value},
        {"2", "+", "1j^", "n", {"1j^"}, bad_value},
        {"3", "+", "1k^", "n", {"1k^"}, bad_value},
        {"1", "+", "   ", "n", {}, missing},
        {"1", "+", "", "y", {}, missing},
        {"1", "+", "+,()\t", "y", {}, missing},
        {"1", "+", "5,3^", "n", {"5", "3^"}, bad_counter},
        {"1", "+", "5", "n", {"5"}, bad_counter},
        {"1", "+", "4", "y", {"4"}, bad_counter},
        {"1", "*", "4", "n", {"4"}, bad_counter},
        {"1", "*", "4 2^", "y", {"4", "2^"}, bad_counter},
        {"3", "*", "4i", "y", {"4i"}, bad_counter},
        {"1", "Dot", "4", "y", {"4"}, bad_counter},
        {"4", "Root", "16^ 2i^", "y", {"16^", "2i^"}, r4_roots},
        {"1", "/", "0", "y", {"0^"}, divide_by_0},
        {"1", "/", "0^", "y", {"0^"}, divide_by_0},
        {"1", "/", "0e3", "y", {"0e3"}, divide_by_0},
        {"1", "/", "0.0", "y", {"0.0"}, divide_by_0},
        {"1", "/", "00", "y", {"00"}, divide_by_0},
        {"1", "/", ".0", "y", {".0"}, divide_by_0},
        {"1", "/", "0.", "y", {"0."}, divide_by_0},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(CheckInput, AllowsWhatOnlyOneRoleOrOperationMayHave) {
    const Case cases[] = {
        {"1", "*", "4", "y", {"4"}, ""},
        {"3", "/", "4.5", "y", {"4.5"}, ""},
        {"1", "*", "0", "y", {"0^"}, ""},  // "0" is a term, not a Counter
        {"1", "/", "0v", "y", {"0v"}, ""},
        {"1", "/", "1e3^", "y", {"1e3^"}, ""},  // a thousand, no zero
        {"2", "/", "0^ 0i^", "y", {"0^", "0i^"}, ""},
        {"1", "/", "0", "n", {"0^"}, ""},  // only the divisor is checked for zero
        {"3", "Root", "16^ 2i^", "y", {"16^", "2i^"}, ""},
        {"4", "Root", "16kv", "y", {"16kv"}, ""},
        {"1", "M+", "", "n", {""}, ""},
        {"1", "Mc", "   ", "n", {""}, ""},
        {"1", "FlipM", "5 2^", "n", {"5", "2^"}, ""},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(CheckInput, TheLastFailingRuleGivesTheMessage) {
    const Case cases[] = {
        // dimension letters (step 6), then a Counter (step 12)
        {"1", "+", "5i^ 3j", "n", {"5i^", "3j"}, bad_counter},
        // a Counter (step 12), then too many terms for an R4 root (step 13)
        {"4", "Root", "5 2^", "y", {"5", "2^"}, r4_roots},
        // dimension letters, then a misplaced sign (step 11), nothing later
        {"1", "+", "1i^^", "n", {"1i^^"}, bad_value},
        // a misplaced sign (step 11), then a Counter (step 12)
        {"1", "+", "^1 2", "n", {"^1", "2"}, bad_counter},
    };
    for (const Case& c : cases)
        run(c);
}

// The check only gives the message; the console prints it under the prompt, the batch
// edition puts it, with the field it concerns, into the answer line.
TEST(CheckInputMessage, ConsolePrintsItAndBatchAnswerCarriesIt) {
    const std::string console = run_session("1\n+\n5\nX\n");
    EXPECT_NE(
        console.find("\nInput operator: \n" + std::string(bad_counter) + "\n\nInput operator: \n"),
        std::string::npos)
        << console;

    const std::string batch = run_batch_session("1\n+\n5\n1^\n\n\n\n\n\n\n\n");
    EXPECT_EQ(batch, "Result:  Error with Operator, " + std::string(bad_counter) + "\n Memory: \n");
}

TEST(CheckInputCount, EachLineIsCountedOnItsOwn) {
    const LineContext context{Operation::add, 1, false};
    EXPECT_EQ(check_input("1^ 2^ 3^", context).texts.size(), 3u);
    EXPECT_EQ(check_input("   ", context).texts.size(), 0u);
    EXPECT_EQ(check_input("4^", context).texts.size(), 1u);
}

// The count bounds the work of a line before it is checked, so it must split exactly as
// check_input does: at "+", "(" and ")" too, but not at the sign of an exponent.
TEST(CountTerms, CountsTheTermsCheckInputSplitsTheLineInto) {
    struct Case {
        const char* line;
        size_t terms;
    };
    const Case cases[] = {
        {"", 0},
        {"3^", 1},
        {"3^ + 2iv", 2},
        {"3^,2iv,,1j^", 3},
        {"  \t 3^  ", 1},
        {"3^+2iv", 2},
        {"i^+i^+i^+i^", 4},
        {"(1^)(2v)", 2},
        {"6*(2v", 0},  // "*" is no part of the notation: refused before any term is read
        {"1e+20^ 2.5e-3v", 2},
        {"+ + +", 0},
        {"? . V", 0},
        {"1^\v2^", 0},
        {"0 0 0", 3},
        {"0 0 0\r", 0},  // a carriage return is dropped where the line is read, not here
    };
    const LineContext context{Operation::add, 3, false};
    for (const Case& c : cases) {
        EXPECT_EQ(count_terms(c.line), c.terms) << c.line;
        const CheckedLine checked = check_input(c.line, context);
        if (c.terms > 0) {
            EXPECT_EQ(checked.texts.size(), c.terms) << c.line;
        }
    }
}

TEST(CheckInputSize, AMegabyteLineIsReadWhole) {
    std::string line;
    while (line.size() < (1 << 20))
        line += "1^ ";
    line += "2v";
    const CheckedLine checked = check_input(line, {Operation::add, 1, false});
    EXPECT_FALSE(checked.refusal.has_value());
    ASSERT_EQ(checked.texts.size(), (1u << 20) / 3 + 2);
    EXPECT_EQ(checked.texts.back(), "2v");
    const ReadTerms read = read_terms(checked.texts);
    EXPECT_TRUE(read.unreadable.empty());
    EXPECT_EQ(read.terms.size(), checked.texts.size());
}

}  // namespace
