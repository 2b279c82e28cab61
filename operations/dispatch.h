#pragma once

#include "values/calculator_state.h"

// "/", "+", "*" and "Root".
void perform_operation(CalculatorState& state);

// Every other operation; nothing for "?" and "X".
void perform_more_operations(CalculatorState& state);
