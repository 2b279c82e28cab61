// Refusals as data: why an input was refused, and the field it is about. The words each
// edition shows are kept in one table (src/engine/refusal_table.cpp) and chosen by code at the
// edge: `console_message`, `batch_message`, `plain_message`.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tolmark/export.h"
#include "tolmark/fields.h"

namespace tolmark {

// One code per distinct reason. Several codes may share their printed words (the calculator
// says "Bad Opposite Value input" for five of them); the code keeps the reason apart.
enum class RefusalCode {
    // A value line (the checks of every line).
    stray_character,          // a character outside the notation, a stray "e" or carriage return
    letter_beyond_dimension,  // a component letter the dimension does not have
    misplaced_sign,           // "^" or "v" not once, at the end of its term
    unknown_opposite_value,   // letters that name no Opposite Value (3ij^), a lone "."
    too_large,                // a magnitude no double can hold (1e400^)
    missing_value,            // an empty line, or one of separators only
    number_without_sign,      // a number without "^" or "v" where no Counter may stand
    root_of_several_terms,    // R4 roots of more than one term
    divide_by_zero,
    zero_axis,                // rotation about an axis with no direction (R3, R4)
    rotication_about_origin,  // the console's R2 Rotication about the point 0
    // The power of a root.
    power_not_digits,
    power_out_of_range,
    even_root_of_negative,
    power_beyond_cube,  // R3 takes square and cube roots only
    // The degrees of a rotation.
    degree_without_sign,  // no "^"/"v" (batch also "|"), or a component letter
    degree_not_a_number,  // what is left is no number of the edition's form
    // The request as a whole.
    invalid_dimension,
    invalid_operation,
    no_previous_operation,        // the console's empty first entry at the operation prompt
    memory_add_multiple_results,  // "M+" after a Root with several roots
    cross_needs_r3,               // the batch edition's wording
    rotation_needs_r2,            // the batch edition's wording, Rotation and Rotication
    cross_needs_r3_or_r4,         // the console's wording
    dot_or_rotation_needs_r2,     // the console's wording
    rotication_needs_r2,          // the console's wording
    missing_operator,
    missing_operand,
    missing_expression,
    missing_rotation_value,
    missing_degrees,
    operator_and_operand_not_required,
    expression_and_power_not_required,
    rotation_inputs_not_required,
    incomplete_request,  // the batch edition read fewer than eleven lines
    // What a computation on values can end in.
    no_quotient,       // a division whose equations have no solution
    no_root,           // a cube root the search did not find
    out_of_range,      // a result too large to hold
    mixed_dimensions,  // values of different dimensions in one operation
    timed_out,         // a long computation passed its deadline
};

inline constexpr int refusal_code_count = 40;
static_assert(static_cast<int>(RefusalCode::timed_out) + 1 == refusal_code_count,
              "refusal_code_count counts every code; timed_out is the last");

// Every code, in declaration order.
TOLMARK_API extern const std::array<RefusalCode, refusal_code_count> all_refusal_codes;

// One refusal: its reason, the field it is about, and the text its message quotes (the
// operation as named, the power as the message shows it, the number of lines received).
struct Refusal {
    RefusalCode code = RefusalCode::stray_character;
    Field field = Field::operator_terms;
    std::string quoted;
};

// A stable snake_case name for the API, its description and the Python module.
TOLMARK_API std::string_view refusal_code_name(RefusalCode code);

// The code's sentence, without a field's framing or an edition's line breaks.
TOLMARK_API std::string_view refusal_text(RefusalCode code);

// The code a name stands for; false when none.
TOLMARK_API bool refusal_code_from_name(std::string_view name, RefusalCode& code);

// The words as the console prints them on a line of their own.
TOLMARK_API std::string console_message(const Refusal& refusal);

// The words as the batch edition appends them to the answer line's result text, with the
// field's framing ("Error with Operator, ...\n") and each message's own ending.
TOLMARK_API std::string batch_message(const Refusal& refusal);

// The batch words on one line: without line breaks and trailing blanks.
TOLMARK_API std::string plain_message(const Refusal& refusal);

}  // namespace tolmark
