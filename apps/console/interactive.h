#pragma once

#include <ostream>

#include "console/line_input.h"

namespace tolmark {

// The interactive editions: banner, dimension, then one operation after another with its
// inputs until "X" or the end of input, then "Calculator Finished". Everything is printed to
// `out`; every line is read from `read`.
void run_console(std::ostream& out, const LineSource& read, int top_dimension);

// The help text, as "?" prints it.
void print_help(std::ostream& out);

}  // namespace tolmark
