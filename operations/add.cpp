/*
 * Parses each term and adds it straight into the state's result vector, which is not cleared here
 * first.
 */
#include "operations/add.h"

#include "values/print_results.h"
#include "values/term.h"

void add_values(CalculatorState& state) {
    // Pointers, so that neither list of texts is copied.
    for (const auto* terms : {&state.inp1, &state.inp2}) {
        for (const std::string& text : *terms) {
            const Term term = clean_one_term(text);
            if (!term.component)
                continue;  // validation lets no other term through
            add_terms(term.magnitude, term.sign, term.opposite, state.result_vector,
                      *term.component);
        }
    }
    print_results(state, state.result_vector, "results");
}
