#pragma once

#include <string>
#include <vector>

#include "values/calculator_state.h"
#include "values/component_vector.h"
#include "values/term.h"

// The dot product of the Operator's and the Operand's term sequences: every pair of terms on
// the same component, its signed product rounded to `round_factor` decimals, summed. The sum
// itself is not rounded again. Reads the pairs with `clean_two_terms`, so the state's
// operation is "Dot", "Rotation" or "Rotication".
double calculate_dot_product(const CalculatorState& state, const std::vector<std::string>& axis,
                             const std::vector<std::string>& vector);
// The same over terms already read, for sequences built from numbers (the unit axis of a
// rotation), which must not pass through a text.
double calculate_dot_product(const std::vector<Term>& axis, const std::vector<Term>& vector);

// "6.0" above 0, "6.0-" below 0, "0\n\n" for 0.
std::string dot_text(double dot);

// Accumulates the product of an Operator component and an Operand component into the result
// vector. The product's Opposite Value comes from the run's `mult_table`; a magnitude that
// comes to exactly 0 keeps the sign it had.
void mult_two_terms_v2(CalculatorState& state, double magnitude1, const std::string& sign1,
                       const std::string& opposite1, double magnitude2, const std::string& sign2,
                       const std::string& opposite2);

// The cross product (R3, R4) of the Operator and the Operand, accumulated into the result
// vector, which the caller hands over cleared. Only components present in both inputs take
// part. In R3 result components below 0.00001 are cleared. Returns the result vector.
ComponentVector& calculate_cross_product(CalculatorState& state,
                                         const std::vector<std::string>& axis,
                                         const std::vector<std::string>& vector);
// The same with both inputs already accumulated (by `add_terms`) into vectors.
ComponentVector& calculate_cross_product(CalculatorState& state, const ComponentVector& axis,
                                         const ComponentVector& vector);

// A term sequence accumulated with `add_terms` into a cleared vector; blank terms and terms
// without an Opposite Value are skipped.
ComponentVector accumulate_terms(const std::vector<std::string>& terms);

// "Dot": sets the result text to the dot text and, interactively, prints it.
void dot_product(CalculatorState& state);

// "Cross": the cross product of the Operator and the Operand as the result vector, shown.
void cross_product(CalculatorState& state);
