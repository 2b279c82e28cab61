/*
 * Computes dot and cross products. The dot product walks all pairs of terms, adds the signed
 * products of those on the same component and turns the sum into text. The cross product first
 * merges each input into a vector, then walks a fixed list of component pairs for the dimension
 * and adds each product to the state's result vector. The order of that list matters, because both
 * floating-point rounding and the sign left after a cancellation depend on it.
 */
#include "operations/products.h"

#include <array>
#include <cmath>
#include <utility>

#include "operations/multiply.h"
#include "values/number_text.h"
#include "values/opposite_values.h"
#include "values/print_results.h"

namespace {

const std::string out_of_range = "Result out of range";

// Signed pair product rounded before it is added, so the sum carries the residue of adding
// rounded numbers (0.1^ 0.2^ with 1^ gives 0.30000000000000004).
double add_pair(double sum, const TermPair& pair) {
    // Pairs on different components carry "N" and pairs lacking a component carry an empty flag;
    // neither changes the sum.
    if (pair.same_opposites_flag != "Y")
        return sum;
    // The magnitudes are unsigned, so the pair's sign is applied here: 2i^ with 3iv gives -6 and
    // takes a sum of 10 to 4.
    double product = pair.magnitude1 * pair.magnitude2;
    if (pair.sign == "v")
        product = -product;
    return sum + round_to_factor(product);
}

// The pair as `clean_two_terms` reads it for the dot product, from terms already read.
TermPair dot_pair(const Term& first, const Term& second) {
    TermPair pair;
    pair.magnitude1 = first.magnitude;
    pair.magnitude2 = second.magnitude;
    if (!first.component || !second.component)
        return pair;
    pair.same_opposites_flag = *first.component == *second.component ? "Y" : "N";
    pair.sign = first.sign == second.sign ? "^" : "v";
    return pair;
}

using Pair = std::pair<int, int>;  // (Operator component, Operand component)

// The order in which the component pairs are taken; components 0 to 3 are plain, i, j, k.
const std::array<Pair, 6> r3_pairs = {{{1, 2}, {2, 1}, {2, 0}, {0, 2}, {0, 1}, {1, 0}}};
// Holds each ordered pair of two different components once; equal components are never paired.
const std::array<Pair, 12> r4_pairs = {{{1, 2},
                                        {2, 3},
                                        {3, 1},
                                        {0, 3},
                                        {2, 0},
                                        {3, 2},
                                        {0, 1},
                                        {1, 3},
                                        {3, 0},
                                        {0, 2},
                                        {1, 0},
                                        {2, 1}}};

// A component that received a term, whatever its magnitude.
bool present(const ComponentVector& vector, int component) {
    const std::string& sign = vector.signs[component];
    return sign == "^" || sign == "v";
}

template <size_t N>
void cross_pairs(CalculatorState& state, const std::array<Pair, N>& pairs, const ComponentVector& a,
                 const ComponentVector& b) {
    for (const auto& [ca, cb] : pairs) {
        // An absent component has no "^" or "v" from which an Opposite Value could be looked up.
        if (!present(a, ca) || !present(b, cb))
            continue;
        mult_two_terms_v2(state, a.mags[ca], a.signs[ca], opposite_of(ca, a.signs[ca]), b.mags[cb],
                          b.signs[cb], opposite_of(cb, b.signs[cb]));
    }
}

}  // namespace

// The state matters through its operation: under "*" the flag stays empty and no pair would be
// added.
double calculate_dot_product(const CalculatorState& state, const std::vector<std::string>& axis,
                             const std::vector<std::string>& vector) {
    double sum = 0;
    for (const std::string& term1 : axis) {
        for (const std::string& term2 : vector)
            sum = add_pair(sum, clean_two_terms(state, term1, term2));
    }
    return sum;
}

double calculate_dot_product(const std::vector<Term>& axis, const std::vector<Term>& vector) {
    double sum = 0;
    for (const Term& term1 : axis) {
        for (const Term& term2 : vector)
            sum = add_pair(sum, dot_pair(term1, term2));
    }
    return sum;
}

std::string dot_text(double dot) {
    // Products of huge magnitudes can overflow; such a sum has no number text.
    if (!std::isfinite(dot))
        return out_of_range;
    if (dot > 0)
        return number_text(dot);
    if (dot < 0)
        return number_text(-dot) + "-";
    // Only a sum of exactly 0 gets here, since NaN and infinities have already returned above.
    return "0\n\n";
}

void mult_two_terms_v2(CalculatorState& state, double magnitude1, const std::string& /*sign1*/,
                       const std::string& opposite1, double magnitude2,
                       const std::string& /*sign2*/, const std::string& opposite2) {
    // The table, not the factors' signs, decides the product's sign: in R4 the Operator's
    // sign even chooses the component.
    const Product product = product_rule(state.tables, opposite1, opposite2);
    const double value = magnitude1 * magnitude2;
    ComponentVector& v = state.result_vector;
    const int c = product.component;
    // The first product on a component sets its sign, so the next step adds rather than subtracts.
    if (v.signs[c] == " ") {
        v.signs[c] = product.sign;
        v.opposites[c] = product.opposite;
    }
    // With 2^ held and 5v arriving, 2 - 5 = -3, and the block below flips it to 3v.
    v.mags[c] = v.signs[c] == product.sign ? v.mags[c] + value : v.mags[c] - value;
    v.single[c] = false;
    // The test is strict, so 4^ meeting 4v stays 0^, unlike a blank component; a further 4v then
    // gives -4 and becomes 4v.
    if (v.mags[c] < 0) {
        v.mags[c] = -v.mags[c];
        v.signs[c] = product.sign;
        v.opposites[c] = product.opposite;
    }
}

ComponentVector accumulate_terms(const std::vector<std::string>& terms) {
    ComponentVector vector = cleared_vector();
    for (const std::string& text : terms) {
        if (text.empty() || text == " ")
            continue;
        const Term term = clean_one_term(text);
        if (term.component)
            add_terms(term.magnitude, term.sign, term.opposite, vector, *term.component);
    }
    return vector;
}

ComponentVector& calculate_cross_product(CalculatorState& state,
                                         const std::vector<std::string>& axis,
                                         const std::vector<std::string>& vector) {
    // Merging first means that several terms on one component enter the pair walk as a single
    // value, and each listed pair is multiplied at most once.
    return calculate_cross_product(state, accumulate_terms(axis), accumulate_terms(vector));
}

// Neither input may be the state's own result vector, because that vector is written while the
// inputs are still being read.
ComponentVector& calculate_cross_product(CalculatorState& state, const ComponentVector& axis,
                                         const ComponentVector& vector) {
    const int dim = dimension(state);
    // In other dimensions no branch applies and the result vector comes back as it was handed
    // over.
    if (dim == 3) {
        cross_pairs(state, r3_pairs, axis, vector);
        ComponentVector& result = state.result_vector;
        for (int c = 0; c < 3; ++c) {
            // This runs after all pairs are summed, since a small partial sum may still grow. A
            // magnitude of 0.000009 is dropped while 0.00001 stays, and the sign goes blank too,
            // so the component counts as unset and not as a signed zero.
            if (result.mags[c] < 0.00001) {
                result.mags[c] = 0;
                result.signs[c] = " ";
                result.opposites[c] = " ";
            }
        }
    } else if (dim == 4) {
        // No threshold applies in R4: tiny magnitudes stay, and a component cancelled to 0 keeps
        // its sign.
        cross_pairs(state, r4_pairs, axis, vector);
    }
    return state.result_vector;
}

void dot_product(CalculatorState& state) {
    // The text is stored before the online check, so a batch run gets its result without printing.
    state.result = dot_text(calculate_dot_product(state, state.inp1, state.inp2));
    if (!is_online(state))
        return;
    // The message is printed alone, without the "Dot Product:" label, as it is no number.
    if (state.result == out_of_range) {
        print_line(state, {out_of_range});
    } else {
        print_line(state, {"Dot Product:", state.result});
    }
}

void cross_product(CalculatorState& state) {
    // The returned reference can be ignored because it refers to the state's result vector,
    // printed next.
    calculate_cross_product(state, state.inp1, state.inp2);
    print_results(state, state.result_vector, "results");
}
