#include "operations/multiply.h"

void multiply(CalculatorState& /*state*/) {}
