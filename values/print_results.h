#pragma once

#include <string>

#include "values/calculator_state.h"
#include "values/component_vector.h"

// The vector written as a sum of terms ("2.5^ + 3iv"), or "0". Sets magnitudes below 0.00001
// to 0 and rounds the others to `round_factor` decimals, in the caller's vector.
std::string render_vector(const CalculatorState& state, ComponentVector& vector);

// Shows a vector: prints its line in the interactive edition; in the batch edition appends it
// to the result text (flag "results") or makes it the memory text (flag "memory"). A vector
// with a magnitude too large to hold is shown as "Result out of range" and becomes zero.
void print_results(CalculatorState& state, ComponentVector& vector, const std::string& flag);

// True when every magnitude of the vector is finite.
bool in_range(const ComponentVector& vector);

// The text of a memory vector: "3.0^ 2.5iv " (positional digits, so that it reads back).
std::string memory_text(const CalculatorState& state, const ComponentVector& memory);
