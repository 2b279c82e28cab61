// Reads and evaluates one statement: precedence climbing over the engine's operations.
#pragma once

#include <vector>

#include "expression/values.h"

namespace tolmark::detail {

// Evaluates one statement as its lexer reads it into `result` (its texts, vectors and the name
// assigned); updates the context only when it succeeds. Throws ExpressionFailure otherwise.
void evaluate_statement(Lexer& lexer, const ValueOperations& ops, ExpressionContext& context,
                        StatementResult& result);

}  // namespace tolmark::detail
