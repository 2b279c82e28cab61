/*
 * Reads pairs of term texts and sums their products per component. `clean_two_terms` yields the
 * magnitudes, a sign and, depending on the operation, a target component or a same-component flag.
 * `mult_two_terms` adds one such product to a vector, and `multiply` drives both over the two
 * input sequences.
 */
#include "operations/multiply.h"

#include "values/opposite_values.h"
#include "values/print_results.h"
#include "values/term.h"

TermPair clean_two_terms(const CalculatorState& state, const std::string& term1,
                         const std::string& term2) {
    const Term first = clean_one_term(term1);
    const Term second = clean_one_term(term2);
    TermPair pair;
    pair.magnitude1 = first.magnitude;
    pair.magnitude2 = second.magnitude;
    const std::string& op = state.operation;
    if (op == "Dot" || op == "Rotation" || op == "Rotication") {
        if (!first.component || !second.component)
            return pair;  // no Opposite Value: no pair
        // For example, 2i^ with 3iv gives "Y" and "v", while 2i^ with 3^ gives "N" and "^".
        pair.same_opposites_flag = *first.component == *second.component ? "Y" : "N";
        pair.sign = first.sign == second.sign ? "^" : "v";
        return pair;
    }
    // The sign stays empty here, which is how `multiply` knows to leave the pair out.
    if (!second.component)
        return pair;
    if (first.opposite.empty()) {
        // A Counter scales the Operand's term and keeps its Opposite Value.
        pair.sign = second.sign;
        pair.component = *second.component;
    } else if (first.component) {
        const Product product = product_rule(state.tables, first.opposite, second.opposite);
        pair.sign = product.sign;
        pair.component = product.component;
    }
    return pair;
}

ComponentVector& mult_two_terms(ComponentVector& vector, double magnitude1, double magnitude2,
                                const std::string& sign, int component) {
    const double product = magnitude1 * magnitude2;
    std::string& held = vector.signs[component];
    double& magnitude = vector.mags[component];
    // A blank sign means nothing has landed on this component yet; taking over the product's sign
    // makes the step below an addition.
    if (held == " ") {
        held = sign;
        vector.opposites[component] = opposite_of(component, sign);
    }
    // Magnitudes are kept non-negative with the sign apart: 5^ receiving 8v gives 5 - 8 = -3,
    // which the next step turns into 3v.
    magnitude = held == sign ? magnitude + product : magnitude - product;
    vector.single[component] = false;
    if (magnitude < 0) {
        magnitude = -magnitude;
        held = sign;
        vector.opposites[component] = opposite_of(component, sign);
    }
    if (magnitude == 0) {
        held = "^";
        vector.opposites[component] = opposite_of(component, "^");
    }
    return vector;
}

void multiply(CalculatorState& state) {
    // Products are added to what the result vector already holds, since nothing here clears it.
    for (const std::string& operator_term : state.inp1) {
        for (const std::string& operand_term : state.inp2) {
            const TermPair pair = clean_two_terms(state, operator_term, operand_term);
            if (pair.sign.empty())
                continue;  // validation lets no such pair through
            mult_two_terms(state.result_vector, pair.magnitude1, pair.magnitude2, pair.sign,
                           pair.component);
        }
    }
    print_results(state, state.result_vector, "results");
}
