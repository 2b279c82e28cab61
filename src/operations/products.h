#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tolmark/component_vector.h"
#include "tolmark/request.h"
#include "tolmark/term.h"

namespace tolmark {

// The dot product of two term sequences: every pair of terms on the same component, its
// signed product rounded to `round_factor` decimals, summed in the order written. The sum
// itself is not rounded again.
double dot_product_of(std::span<const Term> first, std::span<const Term> second);

// The same, given up (nothing) once `deadline` passes: long operands make many pairs.
std::optional<double> dot_product_before(std::span<const Term> first, std::span<const Term> second,
                                         Deadline deadline);

// "6.0" above 0, "6.0-" below 0, "0\n\n" for 0.
std::string dot_text(double dot);

// The cross product (R3, R4) of two vectors, as computed: only components that received a
// term in both take part, and nothing is cleared.
ComponentVector exact_cross_product(const ComponentVector& first, const ComponentVector& second,
                                    int dim);

// The cross product (R3, R4) of two vectors. Only components that received a term in both
// take part. In R3 result components below the display threshold are cleared.
ComponentVector cross_product_of(const ComponentVector& first, const ComponentVector& second,
                                 int dim);

// "Dot": shows the dot text of the Operator and the Operand.
Answer dot_product(const Request& request, Session& session);

// "Cross": the cross product of the Operator and the Operand.
Answer cross_product(const Request& request, Session& session);

}  // namespace tolmark
