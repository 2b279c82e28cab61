/*
 * Checks evaluate() in two ways. Tables of fixed cases go through outcome(), which flattens the
 * results of a text into one line, so that values, messages and error columns are compared as
 * plain strings. The property tests at the end draw random requests from RequestWriter, write each
 * as an expression and let expect_same() compare it with an Expected. That Expected comes from the
 * batch answer for R1 to R3 and from a direct engine call for R4. The random draws follow fixed
 * seeds, so the order of the calls to a writer decides which requests are tested.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tolmark/engine.h"
#include "tolmark/expression.h"
#include "tolmark/api.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

// Every statement's outcome on one line: its text, "=" for an assignment, or
// "error L:C message"; statements joined by " | ".
std::string outcome(const std::string& text, int dim = 3) {
    // A new context for each call: ans and variables pass between the statements of one text, but
    // not from one table row to the next.
    ExpressionContext context;
    context.dimension = dim;
    std::string joined;
    for (const StatementResult& result : evaluate(text, context)) {
        if (!joined.empty())
            joined += " | ";
        // The order of the branches matters: an error wins over an assignment, so a failed "x = 1^
        // / 0" shows its error and not "=".
        if (result.error) {
            joined += "error " + std::to_string(result.error->line) + ":" +
                      std::to_string(result.error->column) + " " + result.error->message;
        } else if (!result.assigned.empty()) {
            joined += "=";
        } else {
            joined += result.text;
        }
    }
    return joined;
}

// One table row: the dimension, the text to evaluate, and the line that outcome() has to return
// for it. The pointers own nothing; the rows here are written with string literals, which last for
// the whole run.
struct Case {
    int dim;
    const char* text;
    const char* expected;
};

// Uses EXPECT rather than ASSERT, so a failing row does not hide the rows after it. The message
// names the dimension and the text, as the failure would otherwise point to this shared loop and
// not to the row.
void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.text, c.dim), c.expected) << "R" << c.dim << ": " << c.text;
}

// Pins precedence and left association with numbers that differ under the other reading: 10^ - 2^
// - 3^ is 5^ from the left but would be 11^ from the right, and 8 / 2 / 2 is 2^ but would be 8^. A
// difference below zero shows as the opposite sign: 2^ - 3^ is 1v.
TEST(Expression, OperatorsBindAndAssociateAsWritten) {
    check_cases({
        {3, "1^ + 2^ * 3^", "7^"},
        {3, "(1^ + 2^) * 3^", "9^"},
        {3, "10^ - 2^ - 3^", "5^"},
        {3, "8 / 2 / 2", "2^"},
        {3, "2^ - 3^", "1v"},
        {1, "2^ * 3^ + 4^ * 5^", "26^"},
        {3, "((((2^))))", "2^"},
    });
}

// Minus turns a whole side-by-side value, not just its first term: -2^ 3iv becomes 2v + 3i^. It
// may be repeated or follow a binary minus, and a zero result is shown without a sign, as "0".
TEST(Expression, UnaryMinusTurnsEverySign) {
    check_cases({
        {3, "-2^", "2v"},
        {3, "--2^", "2^"},
        {3, "-2^ 3iv", "2v + 3i^"},
        {2, "-2^ * 3^", "6v"},
        {3, "-2^ * 3^", "6^"},  // by the R3 table, v times ^ is ^
        {3, "-(1^ - 3^)", "2^"},
        {3, "1^ - -1^", "2^"},
        {3, "-0^", "0"},
    });
}

// Terms without an operator between them add up by letter: in 2^ 3i^ 1v the 2^ and 1v combine to
// 1^, leaving 1^ + 3i^. A sign inside an exponent belongs to the number, so 2.5e-3^ + 1e+1^ has
// one operator and gives 0.0025 + 10. The last two rows pin how irregular spellings of a term are
// read.
TEST(Expression, TermsSideBySideMakeOneValue) {
    check_cases({
        {3, "2^ 3i^", "2^ + 3i^"},
        {3, "2^ 3i^ 1v", "1^ + 3i^"},
        {3, "2.5e3jv", "2500jv"},
        {3, "2.5e-3^ + 1e+1^", "10.0025^"},
        {3, "2i3^", "2i^"},
        {3, "2..5^", "2.5^"},
    });
}

// The same digits can mean two things: 2i^ * 3 scales to 6i^, while 2i^ * 3^ multiplies two values
// and gives 6jv. Next to "+" or standing alone, a bare number counts as a ^ value, so 2 + 3i^ is
// 2^ + 3i^.
TEST(Expression, BareNumbersArePlainUnitsOrCounters) {
    check_cases({
        {3, "3", "3^"},
        {3, "3 2i^", "3^ + 2i^"},
        {3, "3 * 2i^", "6i^"},
        // A bare number is the Counter on either side of "*"; the value 3^ is a factor.
        {3, "2i^ * 3", "6i^"},
        {3, "2i^ * 3^", "6jv"},
        {3, "1^ * 2i^", "2j^"},
        {3, "7 / 2", "3.5^"},
        {3, "2 + 3", "5^"},
        {3, "2 + 3i^", "2^ + 3i^"},
        // Quotients are doubles, by a Counter or by a value.
        {1, "1000^ / 3", "333.33333^"},
        {1, "1000^ / 3^", "333.33333^"},
        // A negative number is a negative Counter: it scales and turns.
        {3, "-3 * 2i^", "6iv"},
        {3, "2i^ * -3", "6iv"},
        {3, "(-3) * 2i^", "6iv"},
        {3, "2 / 2i^", "1j^"},  // 2^ divided by 2i^: 2i^ * 1j^ is 2^
    });
}

// The letters that may be used depend on the dimension, whatever their case: 1K^ is refused in R3,
// at the column where that term starts, and accepted in R4.
TEST(Expression, CapitalsReadAsOnAValueLine) {
    check_cases({
        {3, "2I^ + 3V", "3v + 2i^"},
        {3, "2.5E3^", "2500^"},
        {3, "IV * 1^", "1j^"},
        {3, "1J^ 1K^", "error 1:5 Bad Opposite Value input"},
        {4, "1J^ 1K^", "1j^ + 1k^"},
    });
}

TEST(Expression, Functions) {
    check_cases({
        {1, "root(4^, 2)", "2^"},
        {1, "roots(4^, 2)", "2^, 2v"},
        {2, "roots(4v, 2)", "2i^, 2iv"},
        {1, "root(27^, 3) * 1^", "3^"},
        {1, "root(2^, 2) * root(2^, 2)", "2^"},
        {3, "dot(2^ 3i^, 4^ 5i^)", "23^"},
        {3, "dot(2^, 3v)", "6v"},
        {1, "dot(2^, 3^)", "6^"},
        {3, "cross(1^, i^)", "1j^"},
        {3, "cross(i^, 1^)", "1jv"},
        {2, "rotate(1^, 0^, 90)", "1i^"},
        {2, "rotate(1^, 0^, -90)", "1iv"},
        {3, "rotate(1^, j^, 90)", "1i^"},
        {3, "rotate(i^, j^, 90)", "1v"},
        {3, "roticate(i^, 2j^, 90)", "2v"},
        {3, "roticate(i^, 2j^, -90.5) * 1^", "1.99992^ + 0.01745j^"},
        {4, "root(16^, 4)", "2^"},
    });
}

// Both ";" and a line feed end a statement, and empty statements leave no result. Names are case
// sensitive, so x_1 and X_1 are two variables. Error columns count from the start of the line, not
// of the statement: the second failing "/" in the long row below is at column 27. Rounding happens
// on display: three times 0.000004^ is 0.000012, shown as 1e-05^, where rounding each step to five
// decimals would have lost it.
TEST(Expression, AnsVariablesCommentsAndSeparators) {
    check_cases({
        {3, "2^; ans * 3^", "2^ | 6^"},
        {3, "x = 2^; x + x", "= | 4^"},
        {3, "x = 2^\ny = x * 3^\ny - x", "= | = | 4^"},
        {3, "2^ # 3^ is a comment", "2^"},
        {3, "# only a comment\n\n;;", ""},
        {3, "1^;2^", "1^ | 2^"},
        {3, "x_1 = 1^; X_1 = 2^; x_1 - X_1", "= | = | 1v"},
        {3, "e = 2^; e * e", "= | 4^"},
        {3, "1^\r\n2^\r\n", "1^ | 2^"},
        {3, "1^ # a comment\r\n2^", "1^ | 2^"},
        // A carriage return inside a line is no blank.
        {1, "1^\r2^", "error 1:3 unexpected character"},
        {1, "1^ # up to the line feed\r2^", "1^"},
        // A failed statement changes neither ans nor the variables.
        {3, "x = 1^; x = 1^ / 0; x; 5^ / 0; ans",
         "= | error 1:16 Cannot divide by 0 | 1^ | "
         "error 1:27 Cannot divide by 0 | 1^"},
        // Between steps the value keeps every digit; only the final one is rounded.
        {1, "x = 1^ / 3; x * 3", "= | 1^"},
        {1, "x = 0.000004^; x + x + x", "= | 1e-05^"},
        // The example of the header.
        {3, "x = 2^ 3i^   # a value of two terms\nx * 2j^; -ans + 1^; root(4^, 2)",
         "= | 6^ + 4iv | 5v + 4i^ | 2^"},
    });
}

// The column tells what was refused. A missing operand or parenthesis is reported where it was
// expected, which can be one past the end: "2^ +" has four characters and fails at 5. A failed
// operation points at its operator, a refused function call at the function name, and an argument
// of the wrong kind at that argument. After a line feed the line goes up and the column starts
// again at 1.
TEST(Expression, ErrorsSayWhatAndWhere) {
    check_cases({
        {3, "2^ +", "error 1:5 expected a value"},
        {3, "(2^", "error 1:4 missing \")\""},
        {3, "2 x", "error 1:3 values side by side need an operator between them"},
        {3, "(2^)(3i^)", "error 1:5 values side by side need an operator between them"},
        {3, "foo", "error 1:1 unknown name: foo"},
        {3, "foo(2^)", "error 1:1 unknown function: foo"},
        {3, "root", "error 1:1 a function needs its arguments in parentheses: root"},
        {3, "root(4^)", "error 1:1 wrong number of arguments: root takes 2"},
        {3, "dot(1^, 2^, 3^)", "error 1:1 wrong number of arguments: dot takes 2"},
        {3, "2^ $ 3^", "error 1:4 unexpected character: $"},
        {3, "2^ ) ", "error 1:4 unexpected: )"},
        {3, "2x", "error 1:1 neither a term nor a name: 2x"},
        {3, "k^", "error 1:1 Bad Opposite Value input"},
        {2, "2^ + j^", "error 1:6 Bad Opposite Value input"},
        {3, "2^v", "error 1:1 Bad Opposite Value input"},
        {3, "1^ / 0^", "error 1:4 Cannot divide by 0"},
        {3, "1^ / (1^ - 1^)", "error 1:4 Cannot divide by 0"},
        {3, "iv = 2^", "error 1:1 a name may not read as a term: iv"},
        {3, "root = 2^", "error 1:1 a function name or ans cannot be assigned: root"},
        {3, "ans", "error 1:1 no previous result for ans"},
        {3, "x = roots(4^, 2)", "error 1:5 roots() must be a whole statement"},
        {3, "1^ + roots(4^, 2)", "error 1:6 roots() must be a whole statement"},
        {2, "cross(i^, 1^)", "error 1:1 Cross Product available for R3 and above"},
        {1, "rotate(1^, 0^, 90)",
         "error 1:1 Rotation and Rotication only available for R2 and above"},
        {3, "rotate(i^, 0^, 90)", "error 1:1 Cannot rotate around a 0 axis"},
        {3, "root(4^, 11)", "error 1:1 Root must be for power of 2 or greater and less than 11"},
        {3, "root(4^, 2.5)", "error 1:1 Power must be a digit"},
        {1, "root(4v, 2)", "error 1:1 Cannot get an even root for a v Opposite Value"},
        {4, "root(1^ 1i^, 2)",
         "error 1:1 For R4 and higher, only roots of single terms can be calculated"},
        {3, "root(4^, x)", "error 1:10 the power must be a whole number"},
        {3, "rotate(i^, j^, 90^)", "error 1:16 the degrees must be a signed number"},
        {3, "rotate(i^, j^, x)", "error 1:16 the degrees must be a signed number"},
        {2, "1e308^ * 10^", "error 1:8 Result out of range"},
        {2, "1e308^ 1e308^", "error 1:1 Result out of range"},
        {3, "1^\n2^ +", "1^ | error 2:5 expected a value"},
        {3, "1^; 2^ +", "1^ | error 1:9 expected a value"},
        {1, "1^ 1i^", "error 1:4 Bad Opposite Value input"},
    });
}

// Tested apart from the tables because the message goes on with the equations; only its opening
// words and the codes are pinned here.
TEST(Expression, NoSolutionIsTheEnginesLine) {
    ExpressionContext context;
    context.dimension = 4;
    const auto results = evaluate("1^ / (1^ 1i^)", context);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].error);
    EXPECT_EQ(results[0].error->code, ExpressionErrorCode::engine_refusal);
    EXPECT_EQ(results[0].error->refusal->code, RefusalCode::no_quotient);
    EXPECT_EQ(results[0].error->column, 4);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(results[0].error->message.rfind("No solution found for these equations [", 0), 0u);
}

// Repeats open and close depth times around inner: nested(2, "root(", "1^", ", 2)") is
// "root(root(1^, 2), 2)". An empty close suits prefix operators such as "-".
std::string nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Builds "1^ + 1^ + ..." with count terms. The first term takes 2 characters and each further one
// 5, so the length is 5 * count - 3; the column checks of the tests below rest on this. A count
// below 1 still gives one term.
std::string sum_of_terms(int count) {
    std::string text = "1^";
    for (int i = 1; i < count; ++i)
        text += " + 1^";
    return text;
}

// Tests both sides of each limit. Depth 256 passes and the 257th opening is refused at its own
// column, however many follow; with "root(" that is 256 * 5 + 1 = 1281. Term 10001 starts after 2
// + 9999 * 5 characters and the " + " before it, so at column 50001.
TEST(Expression, LimitsAreRefusedCleanly) {
    EXPECT_EQ(outcome(nested(256, "(", "1^", ")")), "1^");
    EXPECT_EQ(outcome(nested(257, "(", "1^", ")")), "error 1:257 nesting deeper than 256");
    EXPECT_EQ(outcome(nested(30'000, "(", "1^", ")")), "error 1:257 nesting deeper than 256");
    EXPECT_EQ(outcome(nested(30'000, "-", "1^", "")), "error 1:257 nesting deeper than 256");
    EXPECT_EQ(outcome(nested(5'000, "root(", "1^", ", 2)")),
              "error 1:1281 nesting deeper than 256");
    EXPECT_EQ(outcome(sum_of_terms(10'000)), "10000^");
    EXPECT_EQ(outcome(sum_of_terms(10'001)), "error 1:50001 more than 10000 terms in a statement");
    // Two bytes over the limit, and made of blanks after the first term, so that nothing but the
    // length can be at fault. The statement after ";" must still be evaluated.
    const std::string long_statement = "1^" + std::string(max_statement_bytes, ' ');
    EXPECT_EQ(outcome(long_statement + "; 2^"), "error 1:1 statement longer than 64 KiB | 2^");
}

// The lexer reads a statement some tokens at a time: what comes late in a long statement is
// read as it would be early, and fails in the order it is read.
TEST(Expression, LongStatementsAreReadToTheirEnd) {
    const std::string sum = sum_of_terms(20);                  // 39 tokens
    // 20 terms take 97 characters and the blank is the 98th, so whatever follows starts at column
    // 99.
    const std::string after = std::to_string(sum.size() + 2);  // the column after "<sum> "
    // Each pair must give the same outcome, since the 20 terms add up to 20^. The long text puts
    // what matters (a closing parenthesis, a second argument, a further statement) behind the sum.
    const std::pair<std::string, std::string> same[] = {
        {"(" + sum + ") * 2i^", "20^ * 2i^"},
        {"root(" + sum + ", 2)", "root(20^, 2)"},
        {"roots(" + sum + " + 5^, 2)", "roots(25^, 2)"},
        {"x = " + sum + "; x - 20^; x", "x = 20^; x - 20^; x"},
        {"-(" + sum + ")", "-20^"},
    };
    for (const auto& [long_text, short_text] : same)
        EXPECT_EQ(outcome(long_text), outcome(short_text)) << long_text;
    EXPECT_EQ(outcome(sum + " $"), "error 1:" + after + " unexpected character: $");
    // Two faults in one statement: the ")" comes first, so it is the one reported and "$" is not.
    EXPECT_EQ(outcome(sum + " ) $"), "error 1:" + after + " unexpected: )");
    EXPECT_EQ(outcome(sum + " 2x"), "error 1:" + after + " neither a term nor a name: 2x");
    EXPECT_EQ(outcome(sum + " (2^)"),
              "error 1:" + after + " values side by side need an operator between them");
}

TEST(Expression, DeadlinePassedStopsEveryStatement) {
    ExpressionContext context;
    // A deadline already in the past makes the test independent of the speed of the machine.
    context.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const auto results = evaluate("1^ * 2^; 2^", context);
    // Every statement keeps its place in the results even when time is up, so a caller can still
    // match results to statements. No result reaches ans.
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0].error);
    EXPECT_EQ(results[0].error->code, ExpressionErrorCode::timed_out);
    EXPECT_EQ(results[0].error->column, 1);
    ASSERT_TRUE(results[1].error);
    EXPECT_FALSE(context.ans);
}

// Uses one context for several calls, unlike the tables. The text of a result follows digits,
// while its value and ans keep the full double: 1/3 shows as 0.33333^ and compares equal to 1.0 /
// 3.
TEST(Expression, ContextCarriesOverAndDimensionIsChecked) {
    ExpressionContext context;
    context.dimension = 2;
    evaluate("x = 1^ / 3^; y = 3i^ 8iv", context);
    ASSERT_TRUE(context.variables.count("x"));
    EXPECT_EQ(context.variables["x"].component(0), 1.0 / 3);  // a double quotient
    EXPECT_EQ(context.variables["y"], Value("3i^ 8iv", 2));   // kept as written
    const auto results = evaluate("x", context);
    EXPECT_EQ(results[0].text, "0.33333^");
    EXPECT_EQ(results[0].value.component(0), 1.0 / 3);
    ASSERT_TRUE(context.ans);
    EXPECT_EQ(*context.ans, context.variables["x"]);
    context.digits = 8;
    EXPECT_EQ(evaluate("x", context).at(0).text, "0.33333333^");
    context.digits = 16;
    EXPECT_EQ(evaluate("x", context).at(0).error->code, ExpressionErrorCode::bad_digits);
    // Back to a digits setting that worked above, so that the dimension is the one setting left to
    // refuse.
    context.digits = 5;
    context.dimension = 5;
    const auto refused = evaluate("1^", context);
    ASSERT_TRUE(refused.at(0).error);
    EXPECT_EQ(refused[0].error->code, ExpressionErrorCode::bad_dimension);
}

// --- The property: one operation written as an expression gives the batch edition's text.

class RequestWriter {
  public:
    // The same seed gives the same requests on each run with one toolchain. Other standard
    // libraries may draw differently, as the standard fixes the output of mt19937 but not the
    // algorithm of uniform_int_distribution.
    explicit RequestWriter(unsigned seed) : random_(seed) {}

    // Both ends are included, and low must not be above high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string magnitude() {
        static const char* const texts[] = {"1",    "2",   "3", "0.5", "2.25", "7",
                                            "12.5", "0.1", "4", "9",   "1.75", "100"};
        // The bounds must follow the size of the table above: 12 texts, indexes 0 to 11. None of
        // them is zero, so a single term is not zero, though the terms of a line may still cancel.
        return texts[pick(0, 11)];
    }

    // The dimension limits the letters: R1 draws the empty one alone, R3 up to "j", R4 up to "k".
    // A dim above 4 would read past the table.
    std::string term(int dim) {
        static const char* const letters[] = {"", "i", "j", "k"};
        return magnitude() + letters[pick(0, dim - 1)] + (pick(0, 1) ? "^" : "v");
    }

    // One to most_terms terms with blanks between them. Letters may repeat with either sign, as in
    // "2^ 2v", so lines that cancel to zero are among the requests.
    std::string line(int dim, int most_terms = 3) {
        std::string text = term(dim);
        for (int n = pick(1, most_terms); n > 1; --n)
            text += " " + term(dim);
        return text;
    }

  private:
    std::mt19937 random_;
};

// What a reference answer demands of the expression. When refused is set, text is empty; code may
// still be missing, and expect_same() then accepts any of several refusal codes.
struct Expected {
    std::string text;                 // the result text, when the calculator gives one
    bool refused = false;             // refused, without a solution, or without a root
    std::optional<RefusalCode> code;  // of a refusal: the engine's code
};

Expected from_batch(const RequestFields& fields) {
    const FieldsAnswer answer = answer_request(fields);
    Expected expected;
    // An explicit refusal brings a code, and the last one listed is used. A division that shows
    // lines, or an empty result, counts as refused without a code. So when refused is false, text
    // is not empty, which expect_same() relies on.
    if (answer.refused) {
        expected.refused = true;
        expected.code = answer.refusals.back().code;
    } else if ((fields[Field::operation] == "/" && !answer.shown_lines.empty()) || answer.result.empty()) {
        expected.refused = true;  // no solution, no root found
    } else {
        expected.text = answer.result;
    }
    return expected;
}

// Compares one expression with its reference. Refusals are matched by code, results by number
// within a tolerance, not by text. by_value is for Dot, whose batch text has a form of its own. A
// failing ASSERT leaves just this function, so the calling test goes on with its next request.
void expect_same(const std::string& expression, int dim, const Expected& expected,
                 bool by_value = false) {
    ExpressionContext context;
    context.dimension = dim;
    const auto results = evaluate(expression, context);
    ASSERT_EQ(results.size(), 1u) << expression;
    const StatementResult& result = results[0];
    if (expected.refused) {
        ASSERT_TRUE(result.error) << "R" << dim << ": " << expression << " gave " << result.text;
        if (!expected.code) {
            // No solution or no root; an Operator whose terms cancel is refused as a division
            // by 0.
            ASSERT_TRUE(result.error->refusal) << expression;
            const RefusalCode code = result.error->refusal->code;
            EXPECT_TRUE(code == RefusalCode::no_quotient || code == RefusalCode::no_root ||
                        code == RefusalCode::divide_by_zero)
                << expression << ": " << refusal_code_name(code);
            return;
        }
        ASSERT_EQ(result.error->code, ExpressionErrorCode::engine_refusal) << expression;
        EXPECT_EQ(refusal_code_name(result.error->refusal->code), refusal_code_name(*expected.code))
            << "R" << dim << ": " << expression;
        return;
    }
    ASSERT_FALSE(result.error) << "R" << dim << ": " << expression << ": " << result.error->message
                               << " (expected " << expected.text << ")";
    if (!by_value) {
        // The calculator rounds on the way (32-bit quotients, rounded roots and rotation
        // products); the expression only at the end. Both agree to the digits shown.
        const Value want(expected.text.substr(0, expected.text.find(',')), dim);
        for (int c = 0; c < dim; ++c) {
            const double w = want.component(c);
            // The tolerance is relative above 1 and absolute below: 5e-3 for a component of 100,
            // 5e-5 for one of 0.5.
            EXPECT_NEAR(result.value.component(c), w, 5e-5 * std::max(1.0, std::fabs(w)))
                << "R" << dim << ": " << expression << " gave " << result.text << ", expected "
                << expected.text;
        }
        return;
    }
    // Dot: the batch text "6.0" or "6.0-" is the value 6^ or 6v.
    std::string text = expected.text;
    double value = 0;
    // A text that starts with "0" and a line feed stands for zero and keeps the initial value.
    // Otherwise a trailing "-" is removed and turned into the sign: "6.0-" becomes -6. back()
    // needs a character to read, which from_batch() ensures by treating an empty result as
    // refused.
    if (text.rfind("0\n", 0) != 0) {
        const bool negative = text.back() == '-';
        if (negative)
            text.pop_back();
        value = std::stod(text) * (negative ? -1 : 1);
    }
    const double got = signed_value(result.vector, 0);
    EXPECT_NEAR(got, value, 1e-5 * std::max(1.0, std::fabs(value)))
        << "R" << dim << ": " << expression;
}

RequestFields fields_of(int dim, const std::string& operation) {
    RequestFields fields;
    fields[Field::dimension] = std::to_string(dim);
    fields[Field::operation] = operation;
    return fields;
}

// Writes each random request twice, as batch fields and as an expression, and expects the same
// answer. Cross is tried in R3 and the two turns from R2 up, in line with the dimensions the
// functions accept.
TEST(ExpressionProperty, OneOperationGivesTheBatchResult) {
    RequestWriter writer(2026);
    for (int round = 0; round < 60; ++round) {
        for (int dim = 1; dim <= 3; ++dim) {
            for (const std::string op : {"+", "*", "/"}) {
                RequestFields fields = fields_of(dim, op);
                // About one in four products and quotients uses a bare number, a Counter, in place
                // of a line. "+" is left out because a bare number there reads as a ^ value.
                const bool counter = op != "+" && writer.pick(0, 3) == 0;
                fields[Field::operator_terms] = counter ? writer.magnitude() : writer.line(dim);
                fields[Field::operand] = writer.line(dim);
                // Division swaps the order: the batch operand is the dividend and the operator
                // terms the divisor, so "/" writes the operand first. The parentheses keep a line
                // of several terms together as one side.
                const std::string expression =
                    op == "/"
                        ? "(" + fields[Field::operand] + ") / (" + fields[Field::operator_terms] + ")"
                        : "(" + fields[Field::operator_terms] + ") " + op + " (" + fields[Field::operand] + ")";
                expect_same(expression, dim, from_batch(fields));
            }
            RequestFields dot = fields_of(dim, "Dot");
            dot[Field::operator_terms] = writer.line(dim);
            dot[Field::operand] = writer.line(dim);
            expect_same("dot(" + dot[Field::operator_terms] + ", " + dot[Field::operand] + ")", dim, from_batch(dot),
                        true);
            if (dim == 3) {
                RequestFields cross = fields_of(dim, "Cross");
                cross[Field::operator_terms] = writer.line(dim);
                cross[Field::operand] = writer.line(dim);
                expect_same("cross(" + cross[Field::operator_terms] + ", " + cross[Field::operand] + ")", dim,
                            from_batch(cross));
            }
            if (dim >= 2) {
                for (const std::string op : {"Rotation", "Rotication"}) {
                    RequestFields turn = fields_of(dim, op);
                    turn[Field::axis] = writer.line(dim, 2);
                    turn[Field::value] = writer.line(dim);
                    const int degrees = writer.pick(0, 360);
                    const bool down = writer.pick(0, 1) == 1;
                    // The batch takes the direction as a suffix and the function takes it as a
                    // sign: 90v is written as -90.
                    turn[Field::degrees] = std::to_string(degrees) + (down ? "v" : "^");
                    const std::string function = op == "Rotation" ? "rotate" : "roticate";
                    expect_same(function + "(" + turn[Field::value] + ", " + turn[Field::axis] + ", " +
                                    (down ? "-" : "") + std::to_string(degrees) + ")",
                                dim, from_batch(turn));
                }
            }
            // The R3 cube root searches for its root: a few rounds are enough.
            if (dim < 3 || round % 6 == 0) {
                RequestFields root = fields_of(dim, "Root");
                root[Field::expression] = writer.line(dim, 2);
                // Powers stay within the accepted 2 to 10, and R3 stops at 3.
                root[Field::power] = std::to_string(dim == 3 ? writer.pick(2, 3) : writer.pick(2, 10));
                expect_same("roots(" + root[Field::expression] + ", " + root[Field::power] + ")", dim,
                            from_batch(root));
            }
        }
    }
}

// R4 has no batch edition: the same request goes to the engine directly.
Expected from_engine_r4(Operation operation, const std::string& first, const std::string& second,
                        int power = 0) {
    // Splits a line at blanks, as the engine takes a list of terms and not one text.
    auto terms = [](const std::string& line) {
        std::vector<std::string> texts;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            texts.push_back(word);
        return read_terms(texts).terms;
    };
    Request request;
    request.operation = operation;
    if (operation == Operation::root) {
        request.expression = terms(first);
        request.power = power;
    } else {
        // For a division, first is the divisor and second the dividend, the same order as in the
        // batch fields; the caller therefore writes "(b) / (a)" for the arguments a, b.
        request.operator_terms = terms(first);
        request.operand_terms = terms(second);
    }
    Session session;
    session.dimension = 4;
    const Answer answer = calculate(request, session);
    Expected expected;
    // Joins the results with ", " as the batch text does, so that expect_same() can cut at the
    // first comma. A shown line in a division means no solution, even if a result was collected
    // too. The code is left unset here.
    for (const Shown& shown : answer.shown) {
        if (shown.kind == Shown::Kind::line && operation == Operation::divide)
            expected.refused = true;
        if (shown.kind != Shown::Kind::result)
            continue;
        if (!expected.text.empty())
            expected.text += ", ";
        expected.text += shown.text;
    }
    if (expected.text.empty())
        expected.refused = true;
    if (expected.refused)
        expected.text.clear();
    return expected;
}

// Roots use a single term, because the engine refuses roots of several terms in R4, as the error
// table shows.
TEST(ExpressionProperty, OneOperationInR4GivesTheEngineResult) {
    RequestWriter writer(4);
    for (int round = 0; round < 60; ++round) {
        const std::string a = writer.line(4);
        const std::string b = writer.line(4);
        expect_same("(" + a + ") + (" + b + ")", 4, from_engine_r4(Operation::add, a, b));
        expect_same("(" + a + ") * (" + b + ")", 4, from_engine_r4(Operation::multiply, a, b));
        expect_same("(" + b + ") / (" + a + ")", 4, from_engine_r4(Operation::divide, a, b));
        const std::string single = writer.term(4);
        const int power = writer.pick(2, 10);
        expect_same("roots(" + single + ", " + std::to_string(power) + ")", 4,
                    from_engine_r4(Operation::root, single, "", power));
    }
}

}  // namespace
