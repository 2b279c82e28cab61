#pragma once

#include <array>
#include <optional>
#include <string>

#include "tolmark/request.h"
#include "tolmark/component_vector.h"
#include "notation/dimension_tables.h"

namespace tolmark {

// The equations of a division, one per component: the texts (shown when there is no
// solution) and the numbers they spell, written by the same loop so the two always agree.
// Equation e reads: sum over u of coefficients[e][u] * variable u, plus constants[e], is 0.
struct DivisionEquations {
    std::array<std::string, 4> texts{" ", " ", " ", " "};
    std::array<std::array<double, 4>, 4> coefficients{};
    std::array<double, 4> constants{0, 0, 0, 0};
};

// The target divided by a Counter on components 0 to n-1, in double precision; each
// component keeps the target's sign.
ComponentVector counter_divide(const ComponentVector& target, double counter, int n);

// The n equations whose solution x, y, z, w is the quotient of `target` by `divisor`.
// `target_received` marks the target components that received a term: the others are
// written "0", these in full number text ("6.0", "0.0").
DivisionEquations set_up_equations(const DimensionTables& tables, int n,
                                   const ComponentVector& target,
                                   const std::array<bool, 4>& target_received,
                                   const ComponentVector& divisor);

// The solved values held in 32 bits (signed; too large for 32 bits gives an infinity), or
// nothing when the equations have no solution or hold no variable.
std::optional<std::array<float, 4>> solve_equations(const DivisionEquations& equations, int n);

// The four texts as a list: [' +2.0*x -6.0', ' ', ' ', ' '].
std::string equations_list_text(const DivisionEquations& equations);

// "/": the Operand divided by the Operator; quotients of equation division are held in 32
// bits. Equations without a solution show the no-solution line and a zero quotient.
Answer divide(const Request& request, Session& session);

}  // namespace tolmark
