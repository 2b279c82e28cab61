/*
 * Leaves the state as it is and prints nothing for "/".
 */
#include "operations/divide.h"

void divide(CalculatorState& /*state*/) {}
