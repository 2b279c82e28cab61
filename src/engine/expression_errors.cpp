// The expression's own error texts, and the one place where it words an engine refusal.
#include <array>
#include <string>
#include <utility>

#include "engine/expression_internal.h"

namespace tolmark {

namespace {

using Code = ExpressionErrorCode;

// One text per code, in the enum's order.
constexpr std::array<std::pair<Code, std::string_view>, 22> error_texts = {{
    {Code::engine_refusal, "refused"},
    {Code::unexpected_character, "unexpected character"},
    {Code::bad_term, "neither a term nor a name"},
    {Code::expected_value, "expected a value"},
    {Code::missing_close_parenthesis, "missing \")\""},
    {Code::unexpected_token, "unexpected"},
    {Code::juxtaposed_values, "values side by side need an operator between them"},
    {Code::unknown_name, "unknown name"},
    {Code::no_previous_result, "no previous result for ans"},
    {Code::function_without_arguments, "a function needs its arguments in parentheses"},
    {Code::unknown_function, "unknown function"},
    {Code::wrong_argument_count, "wrong number of arguments"},
    {Code::expected_power, "the power must be a whole number"},
    {Code::expected_degrees, "the degrees must be a signed number"},
    {Code::roots_not_alone, "roots() must be a whole statement"},
    {Code::name_reads_as_term, "a name may not read as a term"},
    {Code::reserved_name, "a function name or ans cannot be assigned"},
    {Code::too_deep, "nesting deeper than 256"},
    {Code::too_long, "statement longer than 64 KiB"},
    {Code::too_many_terms, "more than 10000 terms in a statement"},
    {Code::timed_out, "time limit reached"},
    {Code::bad_dimension, "the dimension must be 1 to 4"},
}};

// Compares each row's code, as a number, with the row's own index: unknown_name stands at index 7,
// so its enumerator must be 7.
constexpr bool in_enum_order() {
    for (size_t i = 0; i < error_texts.size(); ++i) {
        if (static_cast<size_t>(error_texts[i].first) != i)
            return false;
    }
    return true;
}
// The lookup below indexes the table by code, so a row moved or left out has to stop the build.
// The check walks only the rows present: a new enumerator needs its own row and a larger array
// size.
static_assert(in_enum_order(), "one text per code, in the enum's order");

}  // namespace

// A direct index rather than a search, which holds only while the table keeps the enum's order.
// The view refers to a string literal, so it stays valid for the whole run.
std::string_view expression_error_text(ExpressionErrorCode code) {
    return error_texts[static_cast<size_t>(code)].second;
}

namespace detail {

// The message is the code's text, followed by a colon and the detail if there is one: unknown_name
// with "foo" reads "unknown name: foo". The detail is copied into the message, so its source may
// go away while the exception travels up.
void fail_at(ExpressionErrorCode code, int column, std::string_view detail) {
    ExpressionError error;
    error.code = code;
    error.message = std::string(expression_error_text(code));
    if (!detail.empty())
        error.message.append(": ").append(detail);
    error.column = column;
    throw ExpressionFailure{std::move(error)};
}

// Here the message is the refusal's own wording, not the table's "refused", and the whole refusal
// travels along for callers that need more than the text.
void refuse_at(const Refusal& refusal, int column) {
    ExpressionError error;
    error.code = ExpressionErrorCode::engine_refusal;
    error.refusal = refusal;
    error.message = refusal.message;
    error.column = column;
    throw ExpressionFailure{std::move(error)};
}

Refusal engine_refusal(EngineCondition condition) {
    switch (condition) {
        case EngineCondition::divide_by_zero:
            return {"Cannot divide by 0"};
        case EngineCondition::cross_below_r3:
            return {"Cross Product available for R3 and above"};
        case EngineCondition::rotation_below_r2:
            return {"Rotation and Rotication only available for R2 and above"};
        case EngineCondition::zero_axis:
            return {"Cannot rotate around a 0 axis"};
        case EngineCondition::r4_root_of_several_terms:
            return {"For R4 and higher, only roots of single terms can be calculated"};
        case EngineCondition::out_of_range:
            return {"Result out of range"};
    }
    // Reached only by a value that none of the cases names; it also gives the function a return on
    // every path.
    return {"Result out of range"};
}

// Drops leading line breaks only, so "\n\nNo root" becomes "No root" and breaks further in stay.
// The empty test has to come before front(), which is undefined on an empty view; a line of
// nothing but breaks ends up empty.
Refusal shown_line_refusal(std::string_view line) {
    // The engine's own lines may start with a line break of the dialogue's layout.
    while (!line.empty() && line.front() == '\n')
        line.remove_prefix(1);
    return {std::string(line)};
}

}  // namespace detail

}  // namespace tolmark
