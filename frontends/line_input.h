#pragma once

#include <string>

#include "values/calculator_state.h"

// Thrown when standard input ends while a line is awaited; the run then ends as if "X" had
// been entered.
struct InputEnded {};

// Reads one line (without its line break) from the run's input. A last line without a line
// break is read like any other.
std::string read_line(CalculatorState& state);
