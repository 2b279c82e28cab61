#pragma once

#include <string>

#include "values/calculator_state.h"

// Asks for (interactive) or reads (batch) the power of a root and checks it; "Good" or "Bad".
std::string check_power(CalculatorState& state);

// "Root": the roots of the expression `inp1` to the power `inp_power`.
void take_roots(CalculatorState& state);
