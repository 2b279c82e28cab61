#include "frontends/program.h"

#include "frontends/batch.h"
#include "frontends/interactive.h"
#include "frontends/line_input.h"
#include "operations/operation_table.h"

namespace {

// What Tab completes at the operation prompt.
std::vector<std::string> operation_names() {
    std::vector<std::string> names = {"?", "X"};
    for (const OperationInfo& info : operation_table()) {
        for (std::string_view alias : info.aliases)
            names.emplace_back(alias);
    }
    return names;
}

}  // namespace

void run_program(Edition edition, int top_dimension, std::istream& in, std::ostream& out) {
    if (edition == Edition::batch) {
        run_batch(in, out);
        return;
    }
    const LineSource read = console_line_source(in, operation_names());
    run_console(out, read, top_dimension);
}
