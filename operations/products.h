#pragma once

#include "values/calculator_state.h"

// "Dot": sets the result text to the dot text and, interactively, prints it.
void dot_product(CalculatorState& state);

// "Cross": the cross product of the Operator and the Operand as the result vector, shown.
void cross_product(CalculatorState& state);
