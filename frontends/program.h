#pragma once

#include "values/calculator_state.h"

// Runs the edition that `version_type` selects on the state's streams.
void run_program(CalculatorState& state);
