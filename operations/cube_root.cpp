#include "operations/cube_root.h"

void cube_root(CalculatorState& state, const ComponentVector& /*target*/) {
    state.solution_found_overall = "n";
    print_line(state, {"\nA solution has not been found, try a different rough estimate"});
}
