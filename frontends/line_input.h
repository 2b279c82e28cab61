#pragma once

#include <string>

#include "values/calculator_state.h"

// Reads one line for the interactive dialogue; throws InputEnded at the end of input.
std::string read_line(CalculatorState& state);
