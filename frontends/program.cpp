#include "frontends/program.h"

#include "frontends/batch.h"
#include "frontends/interactive.h"
#include "frontends/line_input.h"

void run_program(CalculatorState& state) {
    if (is_online(state)) {
        read_from_console(state);
        online_start(state);
        print_line(state, {"Calculator Finished"});
    } else {
        batch_start(state);
    }
    state.out->flush();
}
