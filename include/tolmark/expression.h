// Expressions: a whole calculation typed as one text, evaluated on tolmark::Value.
//
//     ExpressionContext context;
//     context.dimension = 3;
//     const auto results = evaluate("x = 2^ 3i^   # a value of two terms\n"
//                                   "x * 2j^; -ans + 1^; root(4^, 2)",
//                                   context);
//     // results[0]: the assignment (no text); results[1].text == "6^ + 4iv" (by the R3
//     // product table); results[2].text == "5v + 4i^", the opposite of that plus 1^;
//     // results[3].text == "2^"; results[3].value is the exact Value.
//     // context.variables["x"] and context.ans carry over into the next call.
//
// The language:
// - Values are written as on a value line ("2^ 3i^", "2.5e3jv", capitals read as lower case).
//   Terms side by side make one value, kept as written. A bare number standing alone ("3", "-2")
//   is a Counter wherever it is a factor or a divisor ("3 * x" == "x * 3", "x / 2",
//   "-2 * x" == "-(2 * x)"); elsewhere it is that many plain units ("2 + x").
// - Loosest first: "+" "-"; "*" "/"; unary "-" (the opposite: every sign turned). Left
//   associative; parentheses group. "a * b" is the "*" operation with Operator a and Operand b;
//   "b / a" is "/" with Operand b and Operator a. Values side by side that are not both terms
//   ("2 x", "(2^)(3i^)") are an error, never a product.
// - Functions: root(x, n), roots(x, n) (a whole statement only: every root), dot(a, b) (a value
//   on the plain component), cross(a, b), rotate(v, axis, degrees), roticate(v, axis, degrees)
//   with signed degrees (-90 turns the other way). In R2 the axis is the point.
// - Names: "ans" (the previous result), "name = expression". A name may not read as a term
//   ("iv") nor name a function. ";" and line breaks separate statements; "#" starts a comment.
// - Values keep full double precision, and variables and ans keep them exactly; only a result's
//   text is rounded, to `digits` decimals (5, as the calculator shows a result).
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/check_input.h"
#include "tolmark/component_vector.h"
#include "tolmark/export.h"
#include "tolmark/limits.h"
#include "tolmark/refusal.h"
#include "tolmark/value.h"

namespace tolmark {

// What can be wrong with an expression, apart from what the engine itself refuses.
enum class ExpressionErrorCode {
    engine_refusal,  // the value layer refuses: see ExpressionError::refusal (no_quotient,
                     // no_root, out_of_range, divide_by_zero, ...)
    unexpected_character,
    bad_term,
    expected_value,
    missing_close_parenthesis,
    unexpected_token,
    juxtaposed_values,
    unknown_name,
    no_previous_result,
    function_without_arguments,
    unknown_function,
    wrong_argument_count,
    expected_power,
    expected_degrees,
    roots_not_alone,
    name_reads_as_term,
    reserved_name,
    too_deep,
    too_long,
    too_many_terms,
    timed_out,
    bad_dimension,
    bad_digits,
};

// The fixed text of a code; empty for engine_refusal, whose words are the refusal table's.
TOLMARK_API std::string expression_error_text(ExpressionErrorCode code);

// A stable snake_case name of the code for the API ("unknown_name").
TOLMARK_API std::string_view expression_error_code_name(ExpressionErrorCode code);

struct ExpressionError {
    ExpressionErrorCode code = ExpressionErrorCode::unexpected_character;
    // Of an engine refusal: its code and field ("Cannot divide by 0" is divide_by_zero).
    std::optional<Refusal> refusal;
    // The whole message: the code's text (and what it is about), the refusal's words as the
    // console shows them, or the line the calculator shows for the result.
    std::string message;
    int line = 1;    // 1-based, in the whole text
    int column = 1;  // 1-based byte column in that line
};

// One statement's outcome: an assignment (no text), one result, or every root of roots().
// A single result needs no storage of its own beyond its text.
struct StatementResult {
    // Made member by member, not zeroed first: evaluate makes one for every statement.
    StatementResult() {}

    int line = 1;
    std::string assigned;  // the name set by "name = ...", else empty
    // The result rounded to the context's digits; every root of roots() joined by ", ", as the
    // Root operation gives them. Empty for an assignment or an error.
    std::string text;
    ComponentVector vector;  // the result as shown (rounded); of roots(), the first root
    std::vector<ComponentVector> roots;  // of roots() alone: every root as shown, in order
    Value value;                         // the exact result; of roots(), the first root
    std::vector<Value> root_values;      // of roots() alone: every root, exact
    std::optional<ExpressionError> error;
};

// What lasts between calls: the dimension and digits (fixed for an evaluation), the variables
// and the previous result, exactly.
struct ExpressionContext {
    int dimension = 3;                  // 1 to 4
    int digits = Value::default_digits;  // decimals of a result's text, 1 to 15
    std::map<std::string, Value> variables;
    std::optional<Value> ans;
    Deadline deadline = Deadline::max();
};

// The limits of one statement.
constexpr int max_expression_depth = static_cast<int>(limit(Limit::expression_depth));
constexpr size_t max_statement_bytes = limit(Limit::statement_bytes);
constexpr int max_statement_terms = static_cast<int>(limit(Limit::statement_terms));

// The functions' names, as written: root, roots, dot, cross, rotate, roticate.
TOLMARK_API std::span<const std::string_view> expression_function_names();

// Evaluates every statement of the text in order; a failed statement changes nothing and the
// next one still runs. Empty statements and comments give no result.
TOLMARK_API std::vector<StatementResult> evaluate(std::string_view text, ExpressionContext& context);

}  // namespace tolmark
