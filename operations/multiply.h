#pragma once

#include "values/calculator_state.h"

// "*": every Operator term times every Operand term, summed into the result vector.
void multiply(CalculatorState& state);
