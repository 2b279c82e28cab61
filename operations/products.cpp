#include "operations/products.h"

void dot_product(CalculatorState& /*state*/) {}

void cross_product(CalculatorState& /*state*/) {}
