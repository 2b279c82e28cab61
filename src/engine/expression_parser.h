// Reads and evaluates one statement: precedence climbing over the engine's operations.
#pragma once

#include <vector>

#include "engine/expression_values.h"

namespace tolmark::detail {

// Evaluates one statement as its lexer reads it; updates the context only when it succeeds.
// Throws ExpressionFailure otherwise.
StatementResult evaluate_statement(Lexer& lexer, const ValueOperations& ops,
                                   ExpressionContext& context);

}  // namespace tolmark::detail
