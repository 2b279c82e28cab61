#include "console/expression_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Whether the terminal showed a Ctrl-C typed while a line computed, as "^C" where the cursor was.
bool terminal_echoes_ctrl_c() {
    termios mode{};
    return tcgetattr(STDIN_FILENO, &mode) == 0 && (mode.c_lflag & ECHO) != 0 &&
           (mode.c_lflag & ECHOCTL) != 0;
}

// An error at a terminal: the caret under the column of the line just typed, then the words.
// A statement that Ctrl-C stopped has its words alone, on a line of their own.
PromptErrorReport caret_report(std::ostream& err) {
    return [&err](std::string_view typed, int, const ExpressionError& error) {
        if (is_interruption(error)) {
            err << (terminal_echoes_ctrl_c() ? "\n" : "") << error.message << '\n';
            return;
        }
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

namespace {

// False once a write of the results failed, with errno's reason noted then, before anything
// else can change it.
bool written(std::ostream& out, PromptOutcome& outcome) {
    if (!out.good() && outcome.write_error == 0)
        outcome.write_error = errno != 0 ? errno : EIO;
    return outcome.write_error == 0;
}

}  // namespace

PromptOutcome print_statements(std::string_view text, ExpressionContext& context,
                               const StatementLimits& limits,
                               const std::function<void(const ExpressionError&)>& report,
                               std::ostream& out) {
    PromptOutcome outcome;
    for (const StatementResult& result : evaluate_statements(text, context, limits).results) {
        if (result.error) {
            out.flush();  // the results before an error show before it
            if (!written(out, outcome))
                return outcome;
            report(*result.error);
            outcome.all_passed = false;
        } else if (!result.text.empty()) {
            out << result.text << '\n';
            if (!written(out, outcome))
                return outcome;
        }
    }
    return outcome;
}

PromptOutcome run_prompt_lines(ExpressionContext& context, const std::function<TypedLine()>& read,
                               const PromptErrorReport& report, std::ostream& out,
                               const StatementLimits& limits) {
    PromptOutcome outcome;
    int line_number = 0;
    while (true) {
        const TypedLine typed = read();
        if (typed.status == LineStatus::ended)
            return outcome;
        if (typed.status == LineStatus::interrupted)
            continue;
        ++line_number;
        const auto report_here = [&](const ExpressionError& error) {
            report(typed.text, line_number, error);
        };
        const PromptOutcome line = print_statements(typed.text, context, limits, report_here, out);
        outcome.all_passed = line.all_passed && outcome.all_passed;
        outcome.write_error = line.write_error;
        out.flush();  // each line answered as it comes, also to a program on the other end
        if (!written(out, outcome))
            return outcome;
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

PromptOutcome run_expression_prompt(ExpressionContext& context, const StatementLimits& limits,
                                    std::istream& in, std::ostream& out, std::ostream& err) {
    EditedLineSource edited;
    if (&in == &std::cin)
        edited = terminal_line_source(
            std::string(expression_prompt_text),
            expression_history_file(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    if (!edited)
        return run_prompt_lines(
            context, [&in] { return read_plain_line(in); }, file_report(err), out, limits);
    const Completer complete = [&context](std::string_view before_cursor) {
        return std::optional<CompletionChoice>(complete_prompt_name(before_cursor, context));
    };
    const PromptOutcome outcome = run_prompt_lines(
        context, [&] { return edited(complete); }, caret_report(err), out, limits);
    if (outcome.write_error == 0) {
        out << '\n';  // after Ctrl-D, the shell's prompt on a line of its own
        out.flush();
    }
    return outcome;
}

}  // namespace tolmark
