#pragma once

#include <string>
#include <vector>

#include "values/calculator_state.h"

// The eleven lines of one request, each exactly as read, and the previous result and memory
// once they have passed the checks.
struct BatchRequest {
    std::string dim;
    std::string operation;
    std::string operator_line;
    std::string operand;
    std::string expression;
    std::string inp_power;
    std::string axis_rotation;
    std::string value_rotation;
    std::string inp_degrees;
    std::string result_value;
    std::string memory;

    std::vector<std::string> result_terms;
    std::vector<std::string> memory_terms;
};

// The batch edition: reads one request of eleven lines, answers with one line.
void batch_start(CalculatorState& state);

// Starts the run state afresh for the request, checks it and, when it passes, carries it out.
// The answer is left in the result text and the memory text.
void api_start(CalculatorState& state, BatchRequest& request);

// Every check of the request, in order: the first stage, then (only if that passed) the
// operator and operand, expression and power, rotation and memory groups. Each failure sets
// `input_status` to "Bad" and appends its message to the result text.
void check_api_inputs(CalculatorState& state, BatchRequest& request);

// The text with "I", "J", "K" and "V" in lower case.
std::string check_value(const std::string& value);

// Reads a whole number of degrees written with "^" or "v" into `inp_degrees`. Gives "Bad" and
// sets `error` when the text is not one; otherwise gives the empty text.
std::string check_degrees(CalculatorState& state, const std::string& degrees);
