// Reads and evaluates one statement's tokens: precedence climbing over the engine's operations.
#pragma once

#include <vector>

#include "engine/expression_values.h"

namespace tolmark::detail {

// Evaluates one statement (its tokens end with an `end` token); updates the context only when
// it succeeds. Throws ExpressionFailure otherwise.
StatementResult evaluate_statement(const std::vector<Token>& tokens, const ValueOperations& ops,
                                   ExpressionContext& context);

}  // namespace tolmark::detail
