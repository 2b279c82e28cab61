#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/expression_prompt.h"
#include "console/expressions.h"

using namespace tolmark;

namespace {

// The lines of a session as the prompt reads them, then the end.
std::function<TypedLine()> typed_lines(std::vector<TypedLine> lines) {
    return [lines = std::move(lines), next = size_t{0}]() mutable {
        return next < lines.size() ? lines[next++] : TypedLine{};
    };
}

TypedLine line(std::string text) {
    return {LineStatus::line, std::move(text)};
}

// Every error as "LINE:COLUMN typed|message".
struct ErrorLog {
    std::string text;
    PromptErrorReport report() {
        return [this](std::string_view typed, int line_number, const ExpressionError& error) {
            text += std::to_string(line_number) + ":" + std::to_string(error.column) + " " +
                    std::string(typed) + "|" + error.message + "\n";
        };
    }
};

TEST(ExpressionPrompt, LinesShareAnsAndVariablesAndSkipInterruptedOnes) {
    ExpressionContext context;
    context.dimension = 1;
    std::ostringstream out;
    ErrorLog errors;
    const bool passed = run_prompt_lines(context,
                                         typed_lines({line("x = 2^"),
                                                      line("x * 3"),
                                                      {LineStatus::interrupted, ""},
                                                      line(""),
                                                      line("1^ / 0; ans + x  # a comment"),
                                                      line("roots(4^, 2)")}),
                                         errors.report(), out)
                            .all_passed;
    EXPECT_FALSE(passed);
    EXPECT_EQ(out.str(), "6^\n8^\n2^, 2v\n");
    // The interrupted line is not counted; the empty one is.
    EXPECT_EQ(errors.text, "4:4 1^ / 0; ans + x  # a comment|Cannot divide by 0\n");
    EXPECT_EQ(context.variables.count("x"), 1u);
}

TEST(ExpressionPrompt, EveryStatementPassingIsSuccess) {
    ExpressionContext context;
    std::ostringstream out;
    ErrorLog errors;
    EXPECT_TRUE(
        run_prompt_lines(context, typed_lines({line("y = 1^"), line("y")}), errors.report(), out)
            .all_passed);
    EXPECT_TRUE(run_prompt_lines(context, typed_lines({}), errors.report(), out).all_passed);
    EXPECT_EQ(out.str(), "1^\n");
    EXPECT_EQ(errors.text, "");
}

TEST(ExpressionPrompt, NamesOfferedAreFunctionsVariablesAndAnsOnceSet) {
    ExpressionContext context;
    const std::vector<std::string> functions = {"cross", "dot",    "root",
                                                "roots", "rotate", "roticate"};
    EXPECT_EQ(prompt_names(context), functions);
    evaluate("zeta = 1^; alpha = 2^; alpha", context);
    EXPECT_EQ(prompt_names(context),
              (std::vector<std::string>{"alpha", "ans", "cross", "dot", "root", "roots", "rotate",
                                        "roticate", "zeta"}));
}

TEST(ExpressionPrompt, TabCompletesTheNameBeforeTheCursor) {
    ExpressionContext context;
    struct Case {
        std::string before_cursor;
        std::optional<size_t> word_length;  // none: no names offered
    };
    const Case cases[] = {
        {"", 0},
        {"ro", 2},
        {"x = 2^ + cr", 2},
        {"root(my_v", 4},
        {"a1", 2},
        {"1^ ", 0},
        {"(", 0},
        {"2ro", std::nullopt},
        {"1^", std::nullopt},
        {"2.5", std::nullopt},
        {"3iv", std::nullopt},
        {"1.x", std::nullopt},
    };
    for (const Case& c : cases) {
        const CompletionChoice choice = complete_prompt_name(c.before_cursor, context);
        if (c.word_length) {
            EXPECT_EQ(choice.word_length, *c.word_length) << c.before_cursor;
            EXPECT_EQ(choice.names, prompt_names(context)) << c.before_cursor;
        } else {
            EXPECT_TRUE(choice.names.empty()) << c.before_cursor;
        }
    }
}

// The caret sits under the column as the terminal shows it: characters of several bytes or two
// columns, tabs to the next stop counted from the screen's edge (the prompt included).
TEST(ExpressionPrompt, CaretSitsUnderTheColumnAsShown) {
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    struct Case {
        std::string_view prompt;
        std::string typed;
        int column;
        size_t spaces;
    };
    const Case cases[] = {
        {"> ", "1^ + * 2^", 6, 7},
        {"> ", "1^ +", 5, 6},  // past the end: after the last character
        {"> ", "1^", 99, 4},   // far past it: no further
        {"> ", "x", 0, 2},     // before the first column: at the first
        {"", "x", 1, 0},
        {"> ", "\xc3\xa9 + @", 6, 6},      // é: two bytes, one column
        {"> ", "\xe4\xb8\xad + @", 7, 7},  // a CJK character: three bytes, two columns
        {"> ", "\t@", 2, 8},               // a tab: to column 8 from the screen's edge
        {"> ", "1^\t\t@", 5, 16},
        {"> ", "\x01@", 2, 4},  // a control character shows as ^A
        {"> ", "\xff@", 2, 3},  // not a character: one column
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caret_line(c.prompt, c.typed, c.column), std::string(c.spaces, ' ') + "^")
            << c.typed << " column " << c.column;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

// -x with standard input that is not a terminal: lines answered as they come, errors as -f -
// gives them, after -e and -f whose variables and ans it keeps.
TEST(ExpressionPrompt, OptionReadsPlainLinesAfterTheOtherOptions) {
    struct Case {
        ExpressionRun run;
        std::string in;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{3, false, true, {{'e', "x = 2^; x"}}},
         "x * 2\n\n1^ / 0\r\nans\n",
         1,
         "2^\n4^\n4^\n",
         "<stdin>:3:4: Cannot divide by 0\n"},
        {{1, true, true, {}}, "roots(9^, 2)\n1000^ / 3", 0, "3^, 3v\n333.33333^\n", ""},
        {{3, false, true, {{'e', "1^ +"}}}, "1^\n", 1, "1^\n", "-e:1:5: expected a value\n"},
        {{3, false, true, {{'f', "-"}}},
         "1^\n",
         2,
         "",
         "tolmark: -x and -f - both read standard input; try 'tolmark --help'\n"},
        {{3, true, false, {}},
         "",
         2,
         "",
         "tolmark: --dim needs -e, -f or -x; try 'tolmark --help'\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.in);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(run_expression_options(c.run, "tolmark", in, out, err), c.status) << c.in;
        EXPECT_EQ(out.str(), c.out) << c.in;
        EXPECT_EQ(err.str(), c.err) << c.in;
    }
}

}  // namespace
