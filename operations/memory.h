#pragma once

#include "values/calculator_state.h"

// "M+", "Mc", "Mr" and "FlipM" of the interactive edition: changes the memory vector, then
// shows the last result and the memory.
void memory_operation(CalculatorState& state);

// Turns every "^" of the memory vector into "v" and back, over the run's dimension.
void flip_memory(CalculatorState& state);
