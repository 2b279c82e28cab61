#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tolmark {

// True when the arguments ask for expressions: -e, -f or --dim.
bool asks_for_expressions(const std::vector<std::string>& arguments);

// Runs `-e EXPR` (repeatable), `-f FILE` (`-f -`: standard input) and `--dim N` (1 to 4,
// default 3), in the order given, sharing ans and the variables. Prints one line per statement
// that gives a result on `out` and each failure as "FILE:LINE:COLUMN: message" on `err`
// ("-e" for an expression of the command line, "<stdin>" for standard input). Exit status: 0,
// 1 when any statement failed, 2 for bad usage or a file that cannot be read.
int run_expression_options(const std::vector<std::string>& arguments, const std::string& name,
                           std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tolmark
