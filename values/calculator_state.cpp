/*
 * Reads and prints the run's lines through the streams or line source held in the shared state,
 * and answers questions about its dimension and edition from stored text.
 */
#include "values/calculator_state.h"

#include <utility>

int dimension(const CalculatorState& state) {
    if (state.dim.size() == 1 && state.dim[0] >= '1' && state.dim[0] <= '4')
        return state.dim[0] - '0';
    // Text other than a single digit from 1 to 4, such as "12" or "", gives 1.
    return 1;
}

bool is_online(const CalculatorState& state) {
    return state.version_type == "Online";
}

void print_line(CalculatorState& state, const std::vector<std::string>& pieces) {
    std::string line;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += pieces[i];
    }
    line += '\n';
    *state.out << line;
    state.last_line = std::move(line);
}

std::string read_input_line(CalculatorState& state, bool offer_operation_names) {
    if (state.line_source)
        return state.line_source(offer_operation_names);
    std::string line;
    if (!std::getline(*state.in, line))
        throw InputEnded{};
    return line;
}
