#include "operations/rotation.h"

void rotate(CalculatorState& /*state*/) {}
