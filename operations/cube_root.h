#pragma once

#include "values/calculator_state.h"
#include "values/component_vector.h"

// R3, power 3: searches the sign patterns for a cube root of `target`; prints it and makes it
// the result vector, or prints the not-found message.
void cube_root(CalculatorState& state, const ComponentVector& target);
