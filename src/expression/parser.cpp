/*
 * Reads one statement by recursive descent and works out its value during the reading, with no
 * tree in between. Control goes from expression() to product() to unary() to primary(), and back
 * to expression() for a group or an argument, so the depth of the calls gives operators their
 * precedence. ValueOperations applies each operator as soon as its right operand is read. The
 * first failure throws out of the whole descent. evaluate_statement() takes off any "name =" first
 * and writes the context last, so a failing statement leaves ans and the variables as they were.
 */
#include "expression/parser.h"

#include <array>
#include <string>

#include "expression/in_place_vector.h"

namespace tolmark::detail {

namespace {

using Code = ExpressionErrorCode;

// What a function takes after its value arguments.
enum class LastArgument { value, power, degrees };

struct FunctionInfo {
    std::string_view name;
    // Counts the last argument too: root's 2 are one value and the power, rotate's 3 are two
    // values and the degrees.
    int arguments;
    LastArgument last;
};

// A row here also makes the name reserved, since is_function_name() reads the names from this
// table. A new row needs its own branch in call() as well, where a name not matched earlier is
// taken for a rotation.
constexpr std::array<FunctionInfo, 6> functions = {{
    {"root", 2, LastArgument::power},
    {"roots", 2, LastArgument::power},
    {"dot", 2, LastArgument::value},
    {"cross", 2, LastArgument::value},
    {"rotate", 3, LastArgument::degrees},
    {"roticate", 3, LastArgument::degrees},
}};

// The names alone, in the table's order.
constexpr std::array<std::string_view, functions.size()> function_names = [] {
    std::array<std::string_view, functions.size()> names{};
    for (size_t i = 0; i < functions.size(); ++i)
        names[i] = functions[i].name;
    return names;
}();

// The pointer is into the constant table, so it stays good; null means that no function has the
// name.
const FunctionInfo* find_function(std::string_view name) {
    for (const FunctionInfo& info : functions) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

// The arguments of a call: values, and the power's text or the degrees.
struct Arguments {
    // In written order, without a power or degrees: one for root and roots, two for the other
    // functions. The fixed indexes used on it rest on call_arguments() having read the full count.
    std::vector<ExpressionValue> values;
    // A view into the statement's text, empty for a function that takes no power.
    std::string_view power;
    double degrees = 0;
};

class Parser {
  public:
    Parser(Lexer& lexer, const ValueOperations& ops, const ExpressionContext& context)
        : lexer_(lexer), ops_(ops), context_(context) {}

    // The whole statement after any "name =": its value, or every root of roots(), into
    // `result`; the value assigned into `assigned_value`.
    void statement(bool assigning, StatementResult& result, Value& assigned_value) {
        // roots() gives a list and not one value, so it is read here, outside the expression
        // grammar, and can be neither assigned nor used as an operand.
        if (is_roots_call()) {
            if (assigning)
                fail_at(Code::roots_not_alone, peek().column);
            const int column = peek().column;
            next();
            Arguments arguments = call_arguments(*find_function("roots"), column);
            // Before the roots are worked out, so that in "roots(4, 2) + 1" the stray "+" is what
            // gets reported.
            expect_end();
            Roots roots = ops_.roots(arguments.values[0], arguments.power, column);
            for (const Value& root : roots.values) {
                if (!result.text.empty())
                    result.text += ", ";
                result.text += ops_.render(root, result.roots.emplace_back());
            }
            result.vector = result.roots.front();
            // Must come before the move below, which empties the list. The first root stands as
            // the statement's value and so becomes ans.
            result.value = roots.values.front();
            result.root_values = std::move(roots.values);
            return;
        }
        ExpressionValue value = expression();
        expect_end();
        if (assigning) {
            // The result's own value and text stay unset for an assignment; the caller stores the
            // value under the name.
            assigned_value = value.value;
            return;
        }
        result.value = value.value;
        result.text = ops_.render(result.value, result.vector);
    }

  private:
    Lexer& lexer_;
    const ValueOperations& ops_;
    const ExpressionContext& context_;
    int depth_ = 0;

    const Token& peek() { return lexer_.peek(); }
    const Token& peek(size_t ahead) { return lexer_.peek(ahead); }
    Token next() { return lexer_.next(); }
    void skip() { lexer_.skip(); }

    // The "(" is part of the test: a bare "roots" goes on to named_value() and fails there as a
    // function without arguments.
    bool is_roots_call() {
        return peek().kind == TokenKind::name && peek().text == "roots" &&
               peek(1).kind == TokenKind::open;
    }

    // Nesting (parentheses, calls, unary minus) deeper than the limit is refused before the
    // recursion that reads it can exhaust the stack.
    struct Nesting {
        Parser& parser;
        Nesting(Parser& p, int column) : parser(p) {
            // Exactly max_expression_depth levels are allowed. "-(-2)" takes three: a sign, a
            // group and a sign. If this throws, the destructor does not run and the count stays
            // raised, but the parser ends with its statement.
            if (++parser.depth_ > max_expression_depth)
                fail_at(Code::too_deep, column);
        }
        ~Nesting() { --parser.depth_; }
    };

    void expect_end() {
        const Token& token = peek();
        if (token.kind != TokenKind::end)
            fail_unexpected(token);
    }

    [[noreturn]] void fail_unexpected(const Token& token) {
        // Reached with such a token after a power or degrees, as in "root(8, 3 x)"; elsewhere
        // product() has already refused it.
        if (token.kind == TokenKind::term || token.kind == TokenKind::name ||
            token.kind == TokenKind::open)
            fail_at(Code::juxtaposed_values, token.column);
        fail_at(Code::unexpected_token, token.column, token.text);
    }

    // Each looks at a token once: a look costs a check that the statement is readable there.
    ExpressionValue expression() {
        ExpressionValue value = product();
        for (const Token* token = &peek();
             token->kind == TokenKind::plus || token->kind == TokenKind::minus; token = &peek()) {
            // Copied before skip(), which may refill the lexer's batch and overwrite the token
            // pointed to. The loop takes a new pointer on each pass for the same reason.
            const TokenKind op = token->kind;
            const int column = token->column;
            skip();
            ExpressionValue right = product();
            if (op == TokenKind::plus)
                ops_.add_to(value, right, column);
            else
                ops_.subtract_from(value, right, column);
        }
        return value;
    }

    ExpressionValue product() {
        // Operands are signed values, so a sign binds tighter than "*", and the loop groups from
        // the left: "8 / 4 / 2" is read as (8 / 4) / 2.
        ExpressionValue value = unary();
        refuse_juxtaposed();
        for (const Token* token = &peek();
             token->kind == TokenKind::star || token->kind == TokenKind::slash; token = &peek()) {
            const TokenKind op = token->kind;
            const int column = token->column;
            skip();
            ExpressionValue right = unary();
            refuse_juxtaposed();
            if (op == TokenKind::star)
                ops_.multiply(value, right, column);
            else
                ops_.divide(value, right, column);
        }
        return value;
    }

    // A value followed by another that is not an operator: "2 x", "(2^)(3i^)".
    void refuse_juxtaposed() {
        const Token& following = peek();
        if (following.kind == TokenKind::term || following.kind == TokenKind::name ||
            following.kind == TokenKind::open)
            fail_at(Code::juxtaposed_values, following.column);
    }

    // Each of these returns one named value or a call's, so no value is copied on the way up.
    ExpressionValue unary() {
        const TokenKind kind = peek().kind;
        if (kind == TokenKind::minus || kind == TokenKind::plus)
            return signed_value();
        return primary();
    }

    // "-x" is the opposite of x, "+x" is x.
    ExpressionValue signed_value() {
        const Token sign = next();
        Nesting nesting(*this, sign.column);
        // Calls unary() again, so signs can be stacked: "--2" is turned over twice. The operand
        // may be a run of terms, and the sign then covers the whole run.
        ExpressionValue value = unary();
        if (sign.kind == TokenKind::minus)
            ops_.turn_over(value);
        return value;
    }

    ExpressionValue primary() {
        const Token& token = peek();
        switch (token.kind) {
            case TokenKind::term:
                return terms_side_by_side();
            case TokenKind::name:
                return named_value_or_call();
            case TokenKind::open:
                return parenthesized();
            default:
                if (token.kind == TokenKind::end)
                    fail_at(Code::expected_value, token.column);
                fail_at(Code::expected_value, token.column, token.text);
        }
    }

    ExpressionValue parenthesized() {
        Nesting nesting(*this, peek().column);
        skip();  // "("
        ExpressionValue value = expression();
        skip_close();
        return value;
    }

    // The ")" that closes a group or a call.
    void skip_close() {
        const Token& token = peek();
        if (token.kind != TokenKind::close) {
            if (token.kind == TokenKind::end)
                fail_at(Code::missing_close_parenthesis, token.column);
            fail_unexpected(token);
        }
        skip();
    }

    // Takes the longest run of terms as one operand, so in "2 * 3 4i^" the right side is both
    // terms together. Up to four terms need no heap.
    ExpressionValue terms_side_by_side() {
        const int column = peek().column;
        InPlaceVector<Term, 4> terms;
        for (const Token* token = &peek(); token->kind == TokenKind::term; token = &peek()) {
            terms.push_back(token->term);
            skip();
        }
        return literal(terms.span(), ops_.dimension(), column);
    }

    ExpressionValue named_value_or_call() {
        const Token name = next();
        if (peek().kind == TokenKind::open)
            return call(name);
        return named_value(name);
    }

    ExpressionValue named_value(const Token& token) {
        // Function names and "ans" are settled before the variables are searched, so a variable of
        // such a name in the context would not be found.
        if (is_function_name(token.text))
            fail_at(Code::function_without_arguments, token.column, token.text);
        if (token.text == "ans") {
            if (!context_.ans)
                fail_at(Code::no_previous_result, token.column);
            return {*context_.ans, std::nullopt};
        }
        const auto found = context_.variables.find(std::string(token.text));
        if (found == context_.variables.end())
            fail_at(Code::unknown_name, token.column, token.text);
        return {found->second, std::nullopt};
    }

    ExpressionValue call(const Token name) {
        const FunctionInfo* info = find_function(name.text);
        if (!info)
            fail_at(Code::unknown_function, name.column, name.text);
        if (info->name == "roots")
            fail_at(Code::roots_not_alone, name.column);
        Nesting nesting(*this, name.column);
        Arguments a = call_arguments(*info, name.column);
        const int column = name.column;
        if (info->name == "root")
            return ops_.root(a.values[0], a.power, column);
        if (info->name == "dot")
            return ops_.dot(a.values[0], a.values[1], column);
        if (info->name == "cross")
            return ops_.cross(a.values[0], a.values[1], column);
        // Both rotations end here, and only the flag tells them apart.
        return ops_.rotate(a.values[0], a.values[1], a.degrees, info->name == "roticate", column);
    }

    [[noreturn]] void fail_argument_count(const FunctionInfo& info, int column) {
        fail_at(Code::wrong_argument_count, column,
                std::string(info.name) + " takes " + std::to_string(info.arguments));
    }

    // Expects "(" to be next, which the callers have checked. "dot(a)" fails at the ")" found in
    // place of a comma, and "dot(a, b, c)" at the comma left after the last argument; both report
    // the function's column. "dot()" fails earlier, in expression(), for want of a value.
    Arguments call_arguments(const FunctionInfo& info, int column) {
        Arguments arguments;
        next();  // "("
        for (int i = 0; i < info.arguments; ++i) {
            if (i > 0) {
                if (peek().kind == TokenKind::close)
                    fail_argument_count(info, column);
                if (peek().kind != TokenKind::comma)
                    fail_unexpected(peek());
                next();
            }
            const bool last = i == info.arguments - 1;
            if (last && info.last == LastArgument::power) {
                arguments.power = power_argument();
            } else if (last && info.last == LastArgument::degrees) {
                arguments.degrees = degrees_argument();
            } else {
                arguments.values.push_back(expression());
            }
        }
        if (peek().kind == TokenKind::comma)
            fail_argument_count(info, column);
        skip_close();
        return arguments;
    }

    // The power as written, judged by the Root operation's own check.
    std::string_view power_argument() {
        // One unsigned term is required: "-3" starts with a sign token and "2 3" is two terms, so
        // both are refused.
        if (peek().kind != TokenKind::term || peek(1).kind == TokenKind::term)
            fail_at(Code::expected_power, peek().column);
        return next().text;
    }

    double degrees_argument() {
        double sign = 1;
        // The lexer gives a leading sign as a token of its own, so "-90" is read as a minus and
        // then 90, giving -1 * 90 = -90. One sign at most is taken: in "--90" the second fails as
        // no term.
        if (peek().kind == TokenKind::minus || peek().kind == TokenKind::plus)
            sign = next().kind == TokenKind::minus ? -1 : 1;
        const Token token = peek();
        const auto degrees = token.kind == TokenKind::term && peek(1).kind != TokenKind::term
                                 ? read_magnitude(token.text)
                                 : std::nullopt;
        if (!degrees)
            fail_at(Code::expected_degrees, token.column);
        next();
        return sign * *degrees;
    }
};

}  // namespace

void evaluate_statement(Lexer& lexer, const ValueOperations& ops, ExpressionContext& context,
                        StatementResult& result) {
    Parser parser(lexer, ops, context);
    std::string_view assigned;  // the name of "name = ...", in the statement's text
    // Looks one token past the name, since "x" alone is a value and "x = 2" an assignment. When
    // neither a name nor a term stands before the "=", nothing is skipped and the parser reports
    // the error.
    if (lexer.peek(1).kind == TokenKind::equals) {
        const Token& target = lexer.peek();
        if (target.kind == TokenKind::term)
            fail_at(Code::name_reads_as_term, target.column, target.text);
        if (target.kind == TokenKind::name) {
            if (is_function_name(target.text) || target.text == "ans")
                fail_at(Code::reserved_name, target.column, target.text);
            // The view is into the statement's text and not the lexer's batch, so it outlasts the
            // skips. A name has at least one character, so an empty view means no assignment.
            assigned = target.text;
            lexer.skip();
            lexer.skip();
        }
    }
    Value assigned_value;
    parser.statement(!assigned.empty(), result, assigned_value);
    if (assigned.empty()) {
        context.ans = result.value;
    } else {
        result.assigned = std::string(assigned);
        // Stored after the right side is worked out, so "x = x + 1" reads the old x. An assignment
        // leaves ans alone.
        context.variables[result.assigned] = assigned_value;
    }
}

}  // namespace tolmark::detail

namespace tolmark {

// The span refers to a constant array that lasts for the whole program, so callers may keep it.
std::span<const std::string_view> expression_function_names() {
    return detail::function_names;
}

}  // namespace tolmark
