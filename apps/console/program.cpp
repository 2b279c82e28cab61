/*
 * Feeds the dialogue from a line source whose Tab completions come from the operation table, so an
 * operation added there is completed without a change here.
 */
#include "console/program.h"

#include <algorithm>

#include "console/interactive.h"
#include "console/line_input.h"
#include "tolmark/operations.h"

namespace tolmark {

std::vector<std::string> console_operation_names() {
    std::vector<std::string> names = {"?", "X"};
    for (const OperationInfo& info : operation_table())
        names.emplace_back(info.name);
    // Sorting comes last so that the two fixed entries also fall into place.
    std::sort(names.begin(), names.end());
    return names;
}

void run_console_program(int top_dimension, std::istream& in, std::ostream& out) {
    const LineSource read = console_line_source(in, console_operation_names());
    run_console(out, read, top_dimension);
}

}  // namespace tolmark
