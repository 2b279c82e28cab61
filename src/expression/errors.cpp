// The expression's own error texts; what the value layer refuses keeps the refusal table's
// code and words.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "expression/internal.h"

namespace tolmark {

namespace {

using Code = ExpressionErrorCode;

// One row per code, in the enum's order: its name for the API and its text. A text that names
// a limit has "{}" where the limit's number goes.
struct ErrorRow {
    Code code;
    std::string_view name;
    std::string_view text;
    // Left out in rows without a number. A row that sets it must have "{}" in its text, because
    // expression_error_text replaces the mark without checking that it is there.
    std::optional<Limit> limit = std::nullopt;
};
// The size is written out, so a new code needs the count raised as well as its row added at the
// right place.
constexpr std::array<ErrorRow, 23> error_rows = {{
    {Code::engine_refusal, "engine_refusal", ""},  // the refusal table's words
    {Code::unexpected_character, "unexpected_character", "unexpected character"},
    {Code::bad_term, "bad_term", "neither a term nor a name"},
    {Code::expected_value, "expected_value", "expected a value"},
    {Code::missing_close_parenthesis, "missing_close_parenthesis", "missing \")\""},
    {Code::unexpected_token, "unexpected_token", "unexpected"},
    {Code::juxtaposed_values, "juxtaposed_values",
     "values side by side need an operator between them"},
    {Code::unknown_name, "unknown_name", "unknown name"},
    {Code::no_previous_result, "no_previous_result", "no previous result for ans"},
    {Code::function_without_arguments, "function_without_arguments",
     "a function needs its arguments in parentheses"},
    {Code::unknown_function, "unknown_function", "unknown function"},
    {Code::wrong_argument_count, "wrong_argument_count", "wrong number of arguments"},
    {Code::expected_power, "expected_power", "the power must be a whole number"},
    {Code::expected_degrees, "expected_degrees", "the degrees must be a signed number"},
    {Code::roots_not_alone, "roots_not_alone", "roots() must be a whole statement"},
    {Code::name_reads_as_term, "name_reads_as_term", "a name may not read as a term"},
    {Code::reserved_name, "reserved_name", "a function name or ans cannot be assigned"},
    {Code::too_deep, "too_deep", "nesting deeper than {}", Limit::expression_depth},
    {Code::too_long, "too_long", "statement longer than {} KiB", Limit::statement_bytes},
    {Code::too_many_terms, "too_many_terms", "more than {} terms in a statement",
     Limit::statement_terms},
    {Code::timed_out, "timed_out", "time limit reached"},
    {Code::bad_dimension, "bad_dimension", "the dimension must be 1 to {}",
     Limit::value_dimension},
    {Code::bad_digits, "bad_digits", "the digits must be 1 to {}", Limit::digits},
}};

// Both lookups below index by code; a row out of place would pair a code with another's name and
// text.
constexpr bool in_enum_order() {
    for (size_t i = 0; i < error_rows.size(); ++i) {
        if (static_cast<size_t>(error_rows[i].code) != i)
            return false;
    }
    return true;
}
static_assert(in_enum_order(), "one row per code, in the enum's order");

}  // namespace

// Gives an empty text for engine_refusal, whose words depend on the refusal itself and are put in
// by refuse_at.
std::string expression_error_text(ExpressionErrorCode code) {
    const ErrorRow& row = error_rows[static_cast<size_t>(code)];
    std::string text(row.text);
    if (row.limit) {
        // The statement limit is kept in bytes but its text speaks of KiB, so a limit of 2048
        // would be shown as 2. Other limits are shown as they are.
        const std::int64_t number = *row.limit == Limit::statement_bytes ? limit(*row.limit) / 1024
                                                                          : limit(*row.limit);
        text.replace(text.find("{}"), 2, std::to_string(number));
    }
    return text;
}

std::string_view expression_error_code_name(ExpressionErrorCode code) {
    return error_rows[static_cast<size_t>(code)].name;
}

namespace detail {

// Does not return: it throws, so callers need no code after it for the failed case. The detail
// follows a colon, as in "unknown name: foo", and an empty detail adds nothing.
void fail_at(ExpressionErrorCode code, int column, std::string_view detail) {
    ExpressionError error;
    error.code = code;
    error.message = expression_error_text(code);
    if (!detail.empty())
        error.message.append(": ").append(detail);
    error.column = column;
    throw ExpressionFailure{std::move(error)};
}

// The refusal's words on one line, as the console shows them without its layout.
std::string refusal_words(const Refusal& refusal) {
    const std::string message = console_message(refusal);
    // Trims breaks and blanks at both ends only: "\n Power must be a digit" loses its lead, and
    // "Please input an operation. \n" loses its tail. Anything between the words stays.
    const size_t first = message.find_first_not_of("\n ");
    // A message of nothing but layout gives an empty string; without this test the substring would
    // start past the end and throw.
    if (first == std::string::npos)
        return {};
    const size_t last = message.find_last_not_of("\n ");
    return message.substr(first, last - first + 1);
}

// The counterpart of fail_at for faults found by the value layer; it also leaves by throwing.
void refuse_at(const Refusal& refusal, int column) {
    ExpressionError error;
    error.code = ExpressionErrorCode::engine_refusal;
    // The whole refusal travels with the error, so a handler can still read its own code and
    // field, which engine_refusal alone does not tell.
    error.refusal = refusal;
    error.message = refusal_words(refusal);
    error.column = column;
    throw ExpressionFailure{std::move(error)};
}

}  // namespace detail

}  // namespace tolmark
