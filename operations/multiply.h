#pragma once

#include <string>

#include "values/calculator_state.h"
#include "values/component_vector.h"

// A pair of terms read for a product.
struct TermPair {
    double magnitude1 = 0;
    double magnitude2 = 0;
    std::string sign;                 // sign character of the product
    int component = 0;                // component of the product ("*"), 0 otherwise
    std::string same_opposites_flag;  // "" for "*"; "Y" or "N" for "Dot", "Rotation", "Rotication"
};

// Reads an Operator term and an Operand term. For "*" the product rule of the run's tables
// (or, for a Counter first term, the second term's Opposite Value) gives the product's
// component and sign; for "Dot", "Rotation" and "Rotication" the flag tells whether both terms
// lie on the same component and the sign is the product of the two signs.
TermPair clean_two_terms(const CalculatorState& state, const std::string& term1,
                         const std::string& term2);

// Accumulates the product magnitude1 * magnitude2 with `sign` on `component` of `vector`. An
// exact cancellation leaves magnitude 0 with sign "^".
ComponentVector& mult_two_terms(ComponentVector& vector, double magnitude1, double magnitude2,
                                const std::string& sign, int component);

// "*": every Operator term times every Operand term, summed into the result vector and shown.
void multiply(CalculatorState& state);
