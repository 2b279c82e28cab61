#include "operations/memory.h"

#include "values/opposite_values.h"
#include "values/print_results.h"

void flip_memory(CalculatorState& state) {
    for (int c = 0; c < dimension(state); ++c) {
        state.memory_vector.signs[c] = turn_sign(state.memory_vector.signs[c]);
    }
}

void memory_operation(CalculatorState& state) {
    if (state.operation == "M+") {
        state.memory_vector =
            add_two_vectors(state.memory_vector, state.prev_result, dimension(state));
    } else if (state.operation == "Mc") {
        state.memory_vector = cleared_vector();
    } else if (state.operation == "FlipM") {
        flip_memory(state);
    }
    state.result_vector = state.prev_result;
    print_results(state, state.result_vector, "results");
    print_results(state, state.memory_vector, "memory");
}
