#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/command_line.h"

namespace tolmark {

// What -e, -f, -x, --dim, --digits and --deadline asked for; -e and -f in the order given.
struct ExpressionRun {
    unsigned long dimension = 3;
    bool dimension_given = false;
    bool prompt = false;                               // -x
    std::vector<std::pair<char, std::string>> inputs;  // 'e' or 'f' with its argument
    unsigned long digits = 5;                          // decimals of each result's text
    bool digits_given = false;
    unsigned long deadline_ms = 0;  // the time limit of each statement; 0: none
    bool deadline_given = false;
};

// The options' lines of the command-line table; their takers fill `run`.
std::vector<CommandLineOption> expression_options(ExpressionRun& run);

// True when the options ask for expressions rather than the dialogue.
inline bool asks_for_expressions(const ExpressionRun& run) {
    return !run.inputs.empty() || run.dimension_given || run.digits_given ||
           run.deadline_given || run.prompt;
}

// Evaluates every -e and -f in order: each result on `out`, each error on `err` as
// NAME:LINE:COLUMN: message. Then, with -x, the expression prompt on `in`, which keeps their
// variables and ans. Exit status 0, 1 when a statement failed (also at the prompt) or the
// results could not be written, 2 for bad usage (-x with -f -, which would both read `in`),
// 130 when Ctrl-C stopped a statement of -e or -f (the run ends there, as SIGINT ends a
// program).
int run_expression_options(const ExpressionRun& run, const std::string& name, std::istream& in,
                           std::ostream& out, std::ostream& err);

}  // namespace tolmark
