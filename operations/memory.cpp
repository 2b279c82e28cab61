/*
 * Changes the memory vector by adding a result, clearing it or swapping its signs, then prints the
 * result followed by the memory. The interactive path works on vectors the state already holds,
 * while the batch path first rebuilds both from term texts.
 */
#include "operations/memory.h"

#include "values/opposite_values.h"
#include "values/print_results.h"
#include "values/term.h"

void flip_memory(CalculatorState& state) {
    for (int c = 0; c < dimension(state); ++c) {
        state.memory_vector.signs[c] = turn_sign(state.memory_vector.signs[c]);
    }
}

void memory_operation(CalculatorState& state) {
    // "Mr" matches no branch, so the memory is only shown.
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

namespace {

ComponentVector accumulate_field(const std::vector<std::string>& terms, bool skip_zero) {
    ComponentVector vector = cleared_vector();
    for (const std::string& text : terms) {
        const Term term = clean_one_term(text);
        // The component is tested first because it is dereferenced below; a Counter has none.
        if (!term.component || (skip_zero && term.magnitude == 0))
            continue;
        add_terms(term.magnitude, term.sign, term.opposite, vector, *term.component);
    }
    return vector;
}

}  // namespace

void batch_memory_operation(CalculatorState& state, const std::vector<std::string>& result_terms,
                            const std::vector<std::string>& memory_terms) {
    state.result_vector = accumulate_field(result_terms, false);
    // "Mc" reads its memory as "0" whatever the request brought.
    state.memory_vector =
        state.operation == "Mc" ? cleared_vector() : accumulate_field(memory_terms, true);
    // The sum uses the result rebuilt above, so both vectors must be filled before this point.
    if (state.operation == "M+") {
        state.memory_vector =
            add_two_vectors(state.memory_vector, state.result_vector, dimension(state));
    } else if (state.operation == "FlipM") {
        flip_memory(state);
    }
    print_results(state, state.result_vector, "results");
    print_results(state, state.memory_vector, "memory");
}
