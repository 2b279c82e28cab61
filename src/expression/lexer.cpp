// Splits a statement into tokens; terms are read by the notation's own rules for a value line.
#include <array>
#include <limits>
#include <string>

#include "expression/internal.h"
#include "tolmark/check_input.h"

namespace tolmark::detail {

namespace {

constexpr bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Characters of a term or a name, as a table: the reader asks for every character.
constexpr std::array<bool, 256> word_chars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = is_letter(static_cast<char>(c)) ||
                                        is_digit(static_cast<char>(c)) || c == '.' || c == '^';
    return table;
}();

bool is_word_char(char c) {
    return word_chars[static_cast<unsigned char>(c)];
}

bool is_name(std::string_view word) {
    if (word.empty() || !is_letter(word[0]))
        return false;
    for (char c : word) {
        if (!is_letter(c) && !is_digit(c))
            return false;
    }
    return true;
}

// The capitals a value line reads as lower case, lowered.
std::string lowered(std::string_view word) {
    std::string text(word);
    for (char& c : text) {
        if (c == 'V' || c == 'E' || c == 'I' || c == 'J' || c == 'K')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool only_notation_chars(std::string_view text) {
    for (char c : text) {
        if (!is_digit(c) && std::string_view(".eijk^v+-").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// A "+" or "-" that continues the word's magnitude as its exponent's sign (2.5e-3i^).
bool exponent_sign(std::string_view statement, size_t word_start, size_t at) {
    if (at == word_start || at + 1 >= statement.size())
        return false;
    const std::string continued = lowered(statement.substr(word_start, at + 2 - word_start));
    return magnitude_length(continued) == continued.size();
}

size_t word_end(std::string_view statement, size_t start) {
    size_t at = start;
    while (at < statement.size()) {
        const char c = statement[at];
        if (is_word_char(c)) {
            ++at;
        } else if ((c == '+' || c == '-') && exponent_sign(statement, start, at)) {
            at += 2;
        } else {
            break;
        }
    }
    return at;
}

// A word as a term (an exponent's sign included), checked as the single term of a value line of the
// dimension.
struct WordReading {
    std::optional<Term> term;
    std::optional<Refusal> refusal;
};

// The Opposite Values a term of the dimension may end with, by dimension.
constexpr std::array<std::string_view, 4> plain_endings = {"^v", "^vi", "^vij", "^vijk"};

// A word that the line rules would take unchanged, read at once: a magnitude and then nothing
// (a Counter), or a sign, or one component letter of the dimension and a sign. Nothing for
// anything else (capitals, runs of points, a stray "e", a misplaced sign, the text "0"), which
// goes through the full rules.
std::optional<Term> plain_term(std::string_view word, int dim) {
    const std::string_view rest = word.substr(magnitude_length(word));
    // A magnitude holds one point at most, so a run of points never reaches here as a term.
    if (word == "0" || rest.size() > 2)
        return std::nullopt;
    const std::string_view letters = plain_endings[static_cast<size_t>(dim - 1)];
    if (rest.size() == 2 && (letters.find(rest[0]) < 2 || letters.find(rest[0]) == word.npos))
        return std::nullopt;
    return read_term(word);
}

WordReading read_word_term(std::string_view word, int dim) {
    WordReading reading;
    reading.term = plain_term(word, dim);
    if (reading.term)
        return reading;
    const std::string text = lowered(word);
    if (!only_notation_chars(text))
        return reading;
    // The memory operations' rules admit a bare number, which is what an expression needs.
    const CheckedLine checked = check_input(text, {Operation::memory_add, dim, false});
    if (checked.refusal) {
        reading.refusal = checked.refusal;
    } else if (checked.texts.size() == 1) {
        reading.term = read_term(checked.texts[0]);
    }
    return reading;
}

Token word_token(std::string_view word, int column, int dim) {
    Token token;
    token.column = column;
    token.text = word;
    WordReading reading = read_word_term(word, dim);
    if (reading.term) {
        token.kind = TokenKind::term;
        token.term = *reading.term;
    } else if (is_name(word)) {
        token.kind = TokenKind::name;
    } else if (reading.refusal) {
        refuse_at(*reading.refusal, column);
    } else {
        fail_at(ExpressionErrorCode::bad_term, column, word);
    }
    return token;
}

// What each character starts: the token of a symbol character, `blank` (one past the last
// token kind) for a blank, and `end` for every other character (a word, or one outside the
// language). One look per character tells a blank and a symbol apart.
constexpr auto blank = static_cast<unsigned char>(TokenKind::failed) + 1;
constexpr std::array<unsigned char, 256> starts = [] {
    std::array<unsigned char, 256> table{};
    const auto kind = [](TokenKind k) { return static_cast<unsigned char>(k); };
    table.fill(kind(TokenKind::end));
    table['+'] = kind(TokenKind::plus);
    table['-'] = kind(TokenKind::minus);
    table['*'] = kind(TokenKind::star);
    table['/'] = kind(TokenKind::slash);
    table['('] = kind(TokenKind::open);
    table[')'] = kind(TokenKind::close);
    table[','] = kind(TokenKind::comma);
    table['='] = kind(TokenKind::equals);
    table[' '] = blank;
    table['\t'] = blank;
    return table;
}();

// The length of a word of the common shape ("2i^", "0.5v", "3") at the start of `text`, read
// in the same pass into `term`, when it is a term of the dimension; 0 sends the word the long
// way, through the line rules.
size_t short_term_word(std::string_view text, int dim, Term& term) {
    const size_t length = short_term_length(text, term);
    const bool whole_word = length == text.size() || !is_word_char(text[length]);
    // The line rules have their own reading of a lone 0.
    if (length == 0 || !whole_word || term.component >= dim || (length == 1 && text[0] == '0'))
        return 0;
    return length;
}

}  // namespace

bool is_function_name(std::string_view name) {
    for (std::string_view function : expression_function_names()) {
        if (name == function)
            return true;
    }
    return false;
}

Lexer::Lexer(std::string_view statement, int first_column, int dim)
    : statement_(statement), first_column_(first_column), dim_(dim) {
    read_batch();
}

void Lexer::read_batch() {
    size_t count = 0;
    for (size_t i = next_; i < count_; ++i)
        batch_.tokens[count++] = batch_.tokens[i];
    next_ = 0;
    // The common tokens (symbols, words of the common shape) are read here, the lexer's state
    // held in locals: a token written could otherwise be the state for all the compiler knows.
    // Anything else goes to read_other_word.
    const std::string_view text = statement_;
    const int first_column = first_column_;
    const int dim = dim_;
    size_t at = at_;
    int terms = terms_;
    bool last = false;  // end or failed
    while (count < batch_size) {
        Token& token = batch_.tokens[count++];
        unsigned char starting = blank;
        while (at < text.size() &&
               (starting = starts[static_cast<unsigned char>(text[at])]) == blank)
            ++at;
        token.column = first_column + static_cast<int>(at);
        if (at >= text.size()) {
            token.kind = TokenKind::end;
            token.text = {};
            last = true;
            break;
        }
        const char* const start = text.data() + at;
        token.kind = static_cast<TokenKind>(starting);
        if (token.kind != TokenKind::end) {
            token.text = {start, 1};
            ++at;
            continue;
        }
        // A sign goes on with the word only after an exponent's "e" ("2.5e-3i^"), which a
        // short term never ends with.
        const size_t length = terms < max_statement_terms
                                  ? short_term_word({start, text.size() - at}, dim, token.term)
                                  : 0;
        if (length > 0) {
            token.kind = TokenKind::term;
            token.text = {start, length};
            ++terms;
            at += length;
            continue;
        }
        at_ = at;
        terms_ = terms;
        try {
            read_other_word(token);
        } catch (ExpressionFailure& failure) {
            token.kind = TokenKind::failed;
            failure_ = std::move(failure);
            last = true;
        }
        at = at_;
        terms = terms_;
        if (last)
            break;
    }
    at_ = at;
    terms_ = terms;
    count_ = count;
    read_on_at_ = last ? std::numeric_limits<size_t>::max() : count - 2;
}

void Lexer::read_other_word(Token& token) {
    const char c = statement_[at_];
    if (!is_word_char(c)) {
        // Only a printable character is quoted back; any other byte could garble the message.
        const bool printable = c > ' ' && c < 127;
        fail_at(ExpressionErrorCode::unexpected_character, token.column,
                printable ? statement_.substr(at_, 1) : std::string_view{});
    }
    const size_t end = word_end(statement_, at_);
    token = word_token(statement_.substr(at_, end - at_), token.column, dim_);
    if (token.kind == TokenKind::term && ++terms_ > max_statement_terms)
        fail_at(ExpressionErrorCode::too_many_terms, token.column);
    at_ = end;
}

}  // namespace tolmark::detail
