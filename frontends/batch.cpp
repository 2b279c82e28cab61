#include "frontends/batch.h"

void batch_start(CalculatorState& /*state*/) {}
