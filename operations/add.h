#pragma once

#include "values/calculator_state.h"

// "+": accumulates every Operator term and then every Operand term into the result vector
// and shows it.
void add_values(CalculatorState& state);
