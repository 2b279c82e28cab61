#pragma once

#include "values/calculator_state.h"

// The batch edition: reads one request of eleven lines, answers with one line.
void batch_start(CalculatorState& state);
