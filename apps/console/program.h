#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace tolmark {

// Runs the interactive dialogue on the given streams, with line editing when `in` is the
// terminal. `top_dimension` (3 or 4) is the highest dimension offered.
void run_console_program(int top_dimension, std::istream& in, std::ostream& out);

// What Tab completes at the operation prompt: each operation's name (no other alias), the
// help and the end of the run, sorted.
std::vector<std::string> console_operation_names();

}  // namespace tolmark
