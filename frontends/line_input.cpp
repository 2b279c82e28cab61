#include "frontends/line_input.h"

std::string read_line(CalculatorState& state) { return read_input_line(state); }
