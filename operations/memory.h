#pragma once

#include "values/calculator_state.h"

// "M+", "Mc", "Mr" and "FlipM" of the interactive edition: changes the memory vector, then
// shows the last result and the memory.
void memory_operation(CalculatorState& state);

// Turns every "^" of the memory vector into "v" and back, over the run's dimension.
void flip_memory(CalculatorState& state);

// "M+", "Mc" and "FlipM" of the batch edition, on the request's previous result and memory
// (term sequences that passed validation): puts the rendered result into the result text and
// the rendered memory into the memory text. Terms without an Opposite Value are skipped, as
// are zero terms of the memory.
void batch_memory_operation(CalculatorState& state, const std::vector<std::string>& result_terms,
                            const std::vector<std::string>& memory_terms);
