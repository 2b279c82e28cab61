/*
 * Picks the front end for one run: batch works straight on the streams, while any other edition
 * gets a console dialogue whose line source knows the operation names.
 */
#include "frontends/program.h"

#include <algorithm>

#include "frontends/batch.h"
#include "frontends/interactive.h"
#include "frontends/line_input.h"
#include "operations/operation_table.h"

std::vector<std::string> console_operation_names() {
    // Added by hand, since the loop takes only the table's aliases.
    std::vector<std::string> names = {"?", "X"};
    for (const OperationInfo& info : operation_table()) {
        for (std::string_view alias : info.aliases)
            names.emplace_back(alias);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void run_program(Edition edition, int top_dimension, std::istream& in, std::ostream& out) {
    if (edition == Edition::batch) {
        run_batch(in, out);
        return;
    }
    const LineSource read = console_line_source(in, console_operation_names());
    run_console(out, read, top_dimension);
}
