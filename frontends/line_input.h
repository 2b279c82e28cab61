#pragma once

#include <string>

#include "values/calculator_state.h"

// When the run reads standard input and both standard input and standard output are
// terminals, makes every line of the run be read through a line editor with an in-memory
// history of the non-empty lines typed (Ctrl-D on an empty line ends the input). Otherwise
// lines are read from the run's input stream exactly as they stand.
void use_line_editor_at_terminal(CalculatorState& state);

// Reads one line for the interactive dialogue; throws InputEnded at the end of input.
std::string read_line(CalculatorState& state);
