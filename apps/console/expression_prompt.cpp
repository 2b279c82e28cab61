#include "console/expression_prompt.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iostream>

namespace tolmark {

namespace {

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// How many columns the line editor takes to draw the character: ^X for an ASCII control
// character, \U+XXXX (or \U+XXXXX beyond 16 bits) for another one that does not print.
size_t drawn_width(wchar_t c) {
    if (c < 0x20 || c == 0x7f)
        return 2;
    const int width = wcwidth(c);
    if (width >= 0)
        return static_cast<size_t>(width);
    return c > 0xffff ? 8 : 7;
}

// The screen column after drawing `text` from column `at` (0-based), by the locale's
// characters; a byte that is not one counts one column.
size_t column_after(std::string_view text, size_t at) {
    std::mbstate_t shift{};
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\t') {
            at = (at / 8 + 1) * 8;
            ++i;
            continue;
        }
        wchar_t c = 0;
        const size_t used = std::mbrtowc(&c, text.data() + i, text.size() - i, &shift);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0) {
            shift = std::mbstate_t{};
            at += 1;
            i += 1;
            continue;
        }
        at += drawn_width(c);
        i += used;
    }
    return at;
}

// An error at a terminal: the caret under the column of the line just typed, then the words.
PromptErrorReport caret_report(std::ostream& err) {
    return [&err](std::string_view typed, int, const ExpressionError& error) {
        err << caret_line(expression_prompt_text, typed, error.column) << '\n'
            << error.message << '\n';
    };
}

// An error of piped lines, as -f - gives it.
PromptErrorReport file_report(std::ostream& err) {
    return [&err](std::string_view, int line_number, const ExpressionError& error) {
        print_located_error(err, "<stdin>", line_number, error);
    };
}

}  // namespace

void print_located_error(std::ostream& err, std::string_view name, int line,
                         const ExpressionError& error) {
    err << name << ':' << line << ':' << error.column << ": " << error.message << '\n';
}

bool print_statements(std::string_view text, ExpressionContext& context,
                      const std::function<void(const ExpressionError&)>& report,
                      std::ostream& out) {
    bool all_passed = true;
    for (const StatementResult& result : evaluate(text, context)) {
        if (result.error) {
            out.flush();  // the results before an error show before it
            report(*result.error);
            all_passed = false;
        } else if (!result.text.empty()) {
            out << result.text << '\n';
        }
    }
    return all_passed;
}

bool run_prompt_lines(ExpressionContext& context, const std::function<TypedLine()>& read,
                      const PromptErrorReport& report, std::ostream& out) {
    bool all_passed = true;
    int line_number = 0;
    while (true) {
        const TypedLine typed = read();
        if (typed.status == LineStatus::ended)
            return all_passed;
        if (typed.status == LineStatus::interrupted)
            continue;
        ++line_number;
        const auto report_here = [&](const ExpressionError& error) {
            report(typed.text, line_number, error);
        };
        all_passed = print_statements(typed.text, context, report_here, out) && all_passed;
        out.flush();  // each line answered as it comes, also to a program on the other end
    }
}

std::vector<std::string> prompt_names(const ExpressionContext& context) {
    std::vector<std::string> names(expression_function_names().begin(),
                                   expression_function_names().end());
    for (const auto& [name, value] : context.variables)
        names.push_back(name);
    if (context.ans)
        names.emplace_back("ans");
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

CompletionChoice complete_prompt_name(std::string_view before_cursor,
                                      const ExpressionContext& context) {
    size_t start = before_cursor.size();
    while (start > 0 && is_name_char(before_cursor[start - 1]))
        --start;
    const std::string_view word = before_cursor.substr(start);
    const char before = start > 0 ? before_cursor[start - 1] : ' ';
    if ((!word.empty() && is_digit(word[0])) || before == '.' || before == '^')
        return {};
    return {word.size(), prompt_names(context)};
}

std::string caret_line(std::string_view prompt, std::string_view typed, int column) {
    const size_t bytes_before =
        std::min(static_cast<size_t>(std::max(column, 1) - 1), typed.size());
    const size_t prompt_end = column_after(prompt, 0);
    const size_t caret_at = column_after(typed.substr(0, bytes_before), prompt_end);
    return std::string(caret_at, ' ') + '^';
}

bool run_expression_prompt(ExpressionContext& context, std::istream& in, std::ostream& out,
                           std::ostream& err) {
    EditedLineSource edited;
    if (&in == &std::cin)
        edited = terminal_line_source(
            std::string(expression_prompt_text),
            expression_history_file(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    if (!edited)
        return run_prompt_lines(
            context, [&in] { return read_plain_line(in); }, file_report(err), out);
    const Completer complete = [&context](std::string_view before_cursor) {
        return std::optional<CompletionChoice>(complete_prompt_name(before_cursor, context));
    };
    const bool all_passed = run_prompt_lines(
        context, [&] { return edited(complete); }, caret_report(err), out);
    out << '\n';  // after Ctrl-D, the shell's prompt on a line of its own
    out.flush();
    return all_passed;
}

}  // namespace tolmark
