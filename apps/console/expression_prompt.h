// The expression prompt (-x): one line of statements after another. At a terminal: the line
// editor with its own history, Tab completing names, a caret under an error's column.
// Otherwise: plain lines, answered as each arrives, errors as <stdin>:LINE:COLUMN: message.
// Ctrl-C while a line computes stops its statement, which is reported as interrupted, and the
// prompt goes on.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_input.h"
#include "console/statements.h"
#include "tolmark/expression.h"

namespace tolmark {

// What the editor shows before each line.
inline constexpr std::string_view expression_prompt_text = "> ";

// What became of the prompt's lines.
struct PromptOutcome {
    bool all_passed = true;  // no statement failed or was interrupted
    // errno of the first write of the results that failed (then nothing more was read), or 0.
    int write_error = 0;
};

// Runs the prompt on `in` until its end (Ctrl-D at a terminal), with the variables and ans of
// `context`: each result on `out`, each error on `err`.
PromptOutcome run_expression_prompt(ExpressionContext& context, const StatementLimits& limits,
                                    std::istream& in, std::ostream& out, std::ostream& err);

// An error as NAME:LINE:COLUMN: message, the form of compilers and other GNU tools.
void print_located_error(std::ostream& err, std::string_view name, int line,
                         const ExpressionError& error);

// Evaluates the statements of `text` with `context`: each result on `out`, each error through
// `report` (after the results before it are flushed). Stops at a write that fails.
PromptOutcome print_statements(std::string_view text, ExpressionContext& context,
                               const StatementLimits& limits,
                               const std::function<void(const ExpressionError&)>& report,
                               std::ostream& out);

// ---- Its parts ----------------------------------------------------------------------------

// How an error of a line is shown: the line as typed, its number (from 1) and the error.
using PromptErrorReport =
    std::function<void(std::string_view typed, int line_number, const ExpressionError& error)>;

// Reads lines until `ended` (an interrupted line is skipped) and evaluates each: results on
// `out`, flushed after each line; errors through `report`. Stops at a write that fails.
PromptOutcome run_prompt_lines(ExpressionContext& context, const std::function<TypedLine()>& read,
                               const PromptErrorReport& report, std::ostream& out,
                               const StatementLimits& limits = {});

// The names Tab offers: the functions, the variables so far and, once there is a previous
// result, ans; sorted.
std::vector<std::string> prompt_names(const ExpressionContext& context);

// Tab's choice for the text before the cursor: the name being typed at its end (letters,
// digits and _, not starting with a digit; it may be empty) and prompt_names(); no names
// (Tab refused) within a number or a term.
CompletionChoice complete_prompt_name(std::string_view before_cursor,
                                      const ExpressionContext& context);

// The line that sets a caret under byte column `column` (1-based) of `typed`, as the terminal
// shows the line after `prompt`: each character as wide as the editor draws it (by the locale),
// tabs to the next multiple of 8 columns. A column past the end marks the place after it.
std::string caret_line(std::string_view prompt, std::string_view typed, int column);

}  // namespace tolmark
