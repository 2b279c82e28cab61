#include "operations/roots.h"

std::string check_power(CalculatorState& /*state*/) {
    return "Good";
}

void take_roots(CalculatorState& /*state*/) {}
