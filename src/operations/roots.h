#pragma once

#include <array>
#include <complex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tolmark/request.h"
#include "tolmark/check_input.h"
#include "tolmark/component_vector.h"
#include "tolmark/request_rules.h"

namespace tolmark {


// The expression accumulated into a working vector.
ComponentVector root_target(std::span<const Term> expression);

// The real cube root of a magnitude, exact on exact cubes.
double real_cube_root(double value);

// The `r` complex r-th roots of `num`: the principal root first, then the others in turning
// order.
std::vector<std::complex<double>> root(std::complex<double> num, int r);

// The `r` complex roots of the target's plain and i components.
std::vector<std::complex<double>> r1_2_root(const ComponentVector& target, int r);

// Component-wise roots of the target (R3 square roots, R4), shown when any rounded magnitude
// is not 0.
Answer component_roots(const ComponentVector& target, int power, int dim);

// "Root": the roots of the expression to the power.
Answer take_roots(const Request& request, Session& session);

}  // namespace tolmark
