#pragma once

#include "values/calculator_state.h"

// The whole interactive run: banner, dimension, then passes until "X" or the end of input.
void online_start(CalculatorState& state);

// Prints the operation prompt and reads one entry; true when it names an operation available
// in the run's dimension, which is then in `operation`. `repeated` tells an empty entry.
bool input_operation(CalculatorState& state, bool& repeated);

void print_help(CalculatorState& state);
void print_banner(CalculatorState& state);
