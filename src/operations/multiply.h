#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "notation/dimension_tables.h"
#include "tolmark/component_vector.h"
#include "tolmark/request.h"

namespace tolmark {

// Accumulates the product magnitude1 * magnitude2 with `sign` on `component` of `vector`. An
// exact cancellation leaves magnitude 0 with sign "^".
ComponentVector& add_product(ComponentVector& vector, double magnitude1, double magnitude2,
                             Sign sign, int component);

// Every Operator term times every Operand term, in the order written, summed into a cleared
// vector. A Counter scales the Operand's terms; otherwise the product table of `dim` gives
// each product's Opposite Value. Nothing once `deadline` passes (never, by default).
std::optional<ComponentVector> multiply_terms(
    std::span<const Term> operator_terms, std::span<const Term> operand_terms, int dim,
    Deadline deadline = Deadline::max());

// "*": every Operator term times every Operand term, in the order written, summed into the
// result. A Counter scales the Operand's terms; otherwise the product table of the session's
// dimension gives each product's Opposite Value. Gives up, timed out, once the request's
// deadline passes.
Answer multiply(const Request& request, Session& session);

}  // namespace tolmark
