#pragma once

#include <string>
#include <vector>

#include "values/calculator_state.h"

struct CheckedInput {
    std::vector<std::string> terms;  // empty for a line that is empty after cleaning
    std::string status = "Good";
};

// Cleans one input line into term texts and decides whether it is acceptable for the current
// operation; `operator_flag` is "y" for the first input of an operation. On refusal the status
// is "Bad", `error` holds the message of the last failed rule, and the interactive edition has
// printed it.
CheckedInput check_input(CalculatorState& state, const std::string& line,
                         const std::string& operator_flag);
