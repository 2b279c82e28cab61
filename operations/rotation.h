#pragma once

#include "values/calculator_state.h"

// "Rotation" and "Rotication": turns `inp2` about the point (R2) or axis (R3, R4) and shows
// the result vector.
void rotate(CalculatorState& state);
