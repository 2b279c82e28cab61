#include "frontends/line_input.h"

std::string read_line(CalculatorState& state) {
    std::string line;
    if (!std::getline(*state.in, line))
        throw InputEnded{};
    return line;
}
