#pragma once

#include "tolmark/request.h"

namespace tolmark {

// "+": accumulates every Operator term and then every Operand term into the result.
Answer add_values(const Request& request, Session& session);

}  // namespace tolmark
