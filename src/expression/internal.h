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


// `failed` stands where the statement stops being readable: the parser fails when it gets there.
enum class TokenKind {
    term,
    name,
    plus,
    minus,
    star,
    slash,
    open,
    close,
    comma,
    equals,
    end,
    failed
};

struct Token {
    TokenKind kind = TokenKind::end;
    int column = 1;
    std::string_view text;  // as written
    Term term;              // of a term token
};

// The tokens of one statement, read a batch at a time; after the last one it gives `end`
// tokens. Columns count from `first_column`. Refuses characters outside the language, words
// that are neither a term of the dimension nor a name, and more than max_statement_terms
// terms; each refusal comes when the parser reaches it, so a statement fails where it is read
// to.
class Lexer {
  public:
    Lexer(std::string_view statement, int first_column, int dim);

    // Inline: the parser looks at each token several times, up to two ahead. Nothing here
    // reads on, which keeps the parser's own work in registers around it.
    // The parser never goes past the last token (it stops at `end`), so the next one is
    // always in the batch; one further ahead may not be, and is then the last.
    const Token& peek() const { return checked(batch_.tokens[next_]); }
    const Token& peek(size_t ahead) const {
        const size_t at = next_ + ahead < count_ ? next_ + ahead : count_ - 1;
        return checked(batch_.tokens[at]);
    }
    Token next() {
        const Token token = peek();
        skip();
        return token;
    }
    // Goes past the next token, which the parser has looked at; reads on while fewer than
    // three are left to look at.
    void skip() {
        if (++next_ == read_on_at_) [[unlikely]]
            read_batch();
    }

  private:
    static constexpr size_t batch_size = 16;

    const Token& checked(const Token& token) const {
        if (token.kind == TokenKind::failed) [[unlikely]]
            throw *failure_;
        return token;
    }

    std::string_view statement_;
    int first_column_;
    int dim_;
    size_t at_ = 0;
    int terms_ = 0;
    // Left unset when made: each token is written before it is read.
    union Batch {
        Batch() {}
        Token tokens[batch_size];
    } batch_;
    size_t count_ = 0;  // tokens in the batch
    size_t next_ = 0;   // the next token's place in the batch
    // Where skip() reads on: two before the batch's end, never once the last token (end or
    // failed) is in the batch.
    size_t read_on_at_ = 0;
    std::optional<ExpressionFailure> failure_;

    // Keeps the tokens not yet gone past, and reads on until the batch is full or the
    // statement is read to its end or to where it fails.
    void read_batch();
    // A word by the line rules, or a character outside the language, at at_; apart from the
    // loop of read_batch, so that the common tokens need little set-up.
    [[gnu::noinline]] void read_other_word(Token& token);
};

// True for "root", "roots", "dot", "cross", "rotate" and "roticate".
bool is_function_name(std::string_view name);

}  // namespace tolmark::detail
