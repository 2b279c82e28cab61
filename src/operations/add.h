#pragma once

#include "tolmark/engine.h"

namespace tolmark {

// "+": accumulates every Operator term and then every Operand term into the result.
Answer add_values(const Request& request, Session& session);

}  // namespace tolmark
