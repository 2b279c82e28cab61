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

// A result too large to hold, with the words the calculator shows for one.
[[noreturn]] void fail_out_of_range(int column);
// A line the calculator showed instead of a result (no solution, no root found).
[[noreturn]] void fail_no_result(std::string_view shown_line, int column);

// The conditions the calculator already names, detected by the evaluator itself: the one
// place where they become refusal codes.
enum class EngineCondition {
    divide_by_zero,
    cross_below_r3,
    rotation_below_r2,
    zero_axis,
    r4_root_of_several_terms,
};
Refusal engine_refusal(EngineCondition condition, Field field);

enum class TokenKind { term, name, plus, minus, star, slash, open, close, comma, equals, end };

struct Token {
    TokenKind kind = TokenKind::end;
    int column = 1;
    std::string_view text;  // as written
    Term term;              // of a term token
};

// Reads the tokens of one statement as the parser asks for them, up to two ahead; after the
// last one it gives `end` tokens. Columns count from `first_column`. Refuses characters
// outside the language, words that are neither a term of the dimension nor a name, and more
// than max_statement_terms terms.
class Lexer {
  public:
    Lexer(std::string_view statement, int first_column, int dim)
        : statement_(statement), first_column_(first_column), dim_(dim) {}

    // Inline: the parser asks for the next token many times for each one it takes.
    const Token& peek(size_t ahead = 0) {
        while (buffered_ <= ahead) {
            read_token(slot(buffered_));
            ++buffered_;
        }
        return slot(ahead);
    }
    Token next() {
        const Token token = peek();
        skip();
        return token;
    }
    // Goes past the next token.
    void skip() {
        peek();
        first_ ^= 1;
        --buffered_;
    }

  private:
    std::string_view statement_;
    int first_column_;
    int dim_;
    size_t at_ = 0;
    int terms_ = 0;
    Token buffer_[2];  // a ring: the next token is buffer_[first_]
    size_t first_ = 0;
    size_t buffered_ = 0;

    Token& slot(size_t ahead) { return buffer_[(first_ + ahead) & 1]; }
    void read_token(Token& token);
};

// True for "root", "roots", "dot", "cross", "rotate" and "roticate".
bool is_function_name(std::string_view name);

}  // namespace tolmark::detail
