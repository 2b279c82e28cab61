// Internals of the expression reader and evaluator: tokens, values, failures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/component_vector.h"
#include "tolmark/expression.h"
#include "tolmark/term.h"

namespace tolmark::detail {

// A failure inside one statement, thrown up to the statement and reported there.
struct ExpressionFailure {
    ExpressionError error;
};

// Fails with one of the expression's own codes at `column`; `detail` names what it is about.
[[noreturn]] void fail_at(ExpressionErrorCode code, int column, std::string_view detail = {});

// Fails with what the engine refuses, at `column`.
[[noreturn]] void refuse_at(const Refusal& refusal, int column);

// The conditions the calculator already names, detected by the evaluator itself. This and
// engine_refusal are the one place where the evaluator words an engine refusal.
enum class EngineCondition {
    divide_by_zero,
    cross_below_r3,
    rotation_below_r2,
    zero_axis,
    r4_root_of_several_terms,
    out_of_range,
};
Refusal engine_refusal(EngineCondition condition);
// A line the engine showed instead of a result (no solution, no root found), as a refusal.
Refusal shown_line_refusal(std::string_view line);

enum class TokenKind { term, name, plus, minus, star, slash, open, close, comma, equals, end };

struct Token {
    TokenKind kind = TokenKind::end;
    int column = 1;
    std::string_view text;  // as written
    Term term;              // of a term token
};

// The tokens of one statement (ending with an `end` token); columns count from
// `first_column`. Refuses characters outside the language and words that are neither a term
// of the dimension nor a name, and more than max_statement_terms terms.
std::vector<Token> tokenize(std::string_view statement, int first_column, int dim);

// True for "root", "roots", "dot", "cross", "rotate" and "roticate".
bool is_function_name(std::string_view name);

}  // namespace tolmark::detail
