#pragma once

#include <array>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "values/component_vector.h"
#include "values/dimension_tables.h"

// Everything a run keeps between calls. It also holds the streams the run reads and
// writes, so that a whole session can run on string streams.
struct CalculatorState {
    std::istream* in = &std::cin;
    std::ostream* out = &std::cout;
    // When set, lines are read from here instead of `in` (the console: a line editor at a
    // terminal); the flag is true at the operation prompt.
    std::function<std::string(bool offer_operation_names)> line_source;
    std::string last_line;  // the last line printed: the prompt that a read answers

    // Edition and offered dimensions, fixed by the executable.
    std::string version_type = "Online";
    std::string version_dim = "3";

    std::string dim = "1";
    DimensionTables tables;

    std::string operation;
    std::string previous_op;

    std::vector<std::string> inp1;
    std::string unformatted_inp1;
    std::string previous_inp1 = "0";
    std::vector<std::string> inp2;
    std::string unformatted_inp2;
    double inp_degrees = 0;
    std::string previous_inp_degrees;
    int inp_power = 0;
    std::string inp_power_text;  // the power as typed or read from a request
    std::string prev_power;

    std::string error;
    int no_terms = 0;

    ComponentVector result_vector;
    ComponentVector prev_result;
    ComponentVector memory_vector;
    std::string memory;
    ComponentVector axis_vector;
    std::string result;
    std::vector<std::string> messages;  // each refusal of a request, in order

    std::string solution_found_overall = "n";
    std::string input_status = "Good";
};

// Thrown when the input ends while a line is awaited; the interactive run then ends as if
// "X" had been entered.
struct InputEnded {};

// Reads one line (without its line break) from the run's input; a last line without a line
// break is read like any other. Throws InputEnded when there is no line left.
std::string read_input_line(CalculatorState& state, bool offer_operation_names = false);

// The run's dimension as a number (1 to 4).
int dimension(const CalculatorState& state);

// True in the interactive edition.
bool is_online(const CalculatorState& state);

// Prints one line: the pieces joined by single blanks, then a line break.
void print_line(CalculatorState& state, const std::vector<std::string>& pieces);
