#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "values/calculator_state.h"
#include "values/component_vector.h"

// Asks for (interactive) or reads from `inp_power_text` (batch) the power of a root and checks
// it against the expression `inp1`; in R3 with power 3 it also holds the rough-estimate
// dialogue. Sets `inp_power` and `prev_power`, and `error` on refusal; "Good" or "Bad".
std::string check_power(CalculatorState& state);

// The expression `inp1` accumulated into a working vector.
ComponentVector root_target(const std::vector<std::string>& terms);

// The `r` complex r-th roots of `num`: the principal root first, then the others in turning
// order.
std::vector<std::complex<double>> root(std::complex<double> num, int r);

// The `r` complex roots of the target's plain and i components.
std::vector<std::complex<double>> r1_2_root(const ComponentVector& target, int r);

// Component-wise roots of the target into the result vector, shown when any rounded
// magnitude is not 0; gives the result magnitudes.
std::array<double, 4> r3_4_root(CalculatorState& state, const ComponentVector& target);

// "Root": the roots of the expression `inp1` to the power `inp_power`.
void take_roots(CalculatorState& state);
