#pragma once

#include "values/calculator_state.h"

// "/": the Operand divided by the Operator.
void divide(CalculatorState& state);
