// The words of every refusal, side by side with its code: the only copy of each message.
#include <algorithm>
#include <string>

#include "tolmark/refusal.h"

namespace tolmark {

namespace {

// How the batch edition frames a refusal: a line's fault after the field's words, the power
// by quoting it, the degrees after their words (one variant leads with a line break), the
// request's own faults as they are.
enum class Kind { line, power, degree, request };

// Every message function starts from one of these rows. The kind decides the batch frame, and on
// the console it only decides whether a line break leads the text.
struct RefusalRow {
    RefusalCode code;
    std::string_view name;
    std::string_view text;  // "{}" stands for the refusal's quoted text
    Kind kind;
};

// Five codes share this wording, so a message cannot be traced back to its code; only the row's
// name tells them apart.
constexpr std::string_view bad_opposite_value = "Bad Opposite Value input";
// Shared by both degree codes; batch_message still lays the two out differently, by testing the
// code itself.
constexpr std::string_view not_a_valid_degree = "You did not enter a valid degree";

using enum RefusalCode;
// A new code needs its row at the position of its enum value. A surplus row does not compile, and
// a forgotten last row would be filled with code 0, which the assertion below rejects.
constexpr std::array<RefusalRow, refusal_code_count> refusal_rows = {{
    {stray_character, "stray_character", bad_opposite_value, Kind::line},
    {letter_beyond_dimension, "letter_beyond_dimension", bad_opposite_value, Kind::line},
    {misplaced_sign, "misplaced_sign", bad_opposite_value, Kind::line},
    {unknown_opposite_value, "unknown_opposite_value", bad_opposite_value, Kind::line},
    {too_large, "too_large", bad_opposite_value, Kind::line},
    {missing_value, "missing_value", "Missing or bad Opposite Value input", Kind::line},
    {number_without_sign, "number_without_sign", "Bad Opposite Value or Counter input", Kind::line},
    {root_of_several_terms, "root_of_several_terms",
     "For R4 and higher, only roots of single terms can be calculated", Kind::line},
    {divide_by_zero, "divide_by_zero", "Cannot divide by 0", Kind::line},
    {zero_axis, "zero_axis", "Cannot rotate around a 0 axis", Kind::line},
    {rotication_about_origin, "rotication_about_origin", "Cannot roticate around the origin",
     Kind::line},
    {power_not_digits, "power_not_digits", "Power must be a digit", Kind::power},
    {power_out_of_range, "power_out_of_range",
     "Root must be for power of 2 or greater and less than 11", Kind::power},
    {even_root_of_negative, "even_root_of_negative",
     "Cannot get an even root for a v Opposite Value", Kind::power},
    {power_beyond_cube, "power_beyond_cube",
     "For R3, only as far as cube roots are calculated at this stage.", Kind::power},
    {degree_without_sign, "degree_without_sign", not_a_valid_degree, Kind::degree},
    {degree_not_a_number, "degree_not_a_number", not_a_valid_degree, Kind::degree},
    {invalid_dimension, "invalid_dimension", "Invalid Dimension. ", Kind::request},
    {invalid_operation, "invalid_operation", "Invalid Operation. {}.\n ", Kind::request},
    {no_previous_operation, "no_previous_operation", "Please input an operation. \n",
     Kind::request},
    {memory_add_multiple_results, "memory_add_multiple_results",
     "M+ does not work with multiple results from previous operation.\n ", Kind::request},
    {cross_needs_r3, "cross_needs_r3", "Cross Product available for R3 and above", Kind::request},
    {rotation_needs_r2, "rotation_needs_r2",
     "Rotation and Rotication only available for R2 and above", Kind::request},
    {cross_needs_r3_or_r4, "cross_needs_r3_or_r4",
     "Cross Product only available in 3 and 4 dimensions. \n", Kind::request},
    {dot_or_rotation_needs_r2, "dot_or_rotation_needs_r2",
     "Dot Product and Rotation only available in 2 dimensions or higher. \n", Kind::request},
    {rotication_needs_r2, "rotication_needs_r2",
     "Rotication only available in 2, 3 and 4 dimensions. \n", Kind::request},
    {missing_operator, "missing_operator", "Invalid Operator. \n ", Kind::request},
    {missing_operand, "missing_operand", "Invalid Operand.{}.\n ", Kind::request},
    {missing_expression, "missing_expression", "Invalid Expression.{}.\n ", Kind::request},
    {missing_rotation_value, "missing_rotation_value", "Invalid Value of Rotation. {}.\n ",
     Kind::request},
    {missing_degrees, "missing_degrees", "Invalid Degree of Rotation. {}.\n ", Kind::request},
    {operator_and_operand_not_required, "operator_and_operand_not_required",
     "Operator and Operand not required for operation {}.\n ", Kind::request},
    {expression_and_power_not_required, "expression_and_power_not_required",
     "Power and expression not required for {}.\n ", Kind::request},
    {rotation_inputs_not_required, "rotation_inputs_not_required",
     "Axis, value or degree of rotation not required for {}.\n ", Kind::request},
    {incomplete_request, "incomplete_request",
     "Incomplete request: 11 lines expected, {} received.\n ", Kind::request},
    {no_quotient, "no_quotient", "No solution found for these equations {}", Kind::request},
    {no_root, "no_root", "A solution has not been found, try a different rough estimate",
     Kind::request},
    {out_of_range, "out_of_range", "Result out of range", Kind::request},
    {mixed_dimensions, "mixed_dimensions", "Values of different dimensions: {}", Kind::request},
    {timed_out, "timed_out", "The computation took too long and was stopped", Kind::request},
}};

// The batch edition's words around a refused field ("{}" is the fault, or the power).
struct FieldFrame {
    Field field;
    std::string_view text;
};
// Field::operation has no frame here; frame_of then falls back to the bare fault. A row added here
// needs the array size raised with it.
constexpr std::array<FieldFrame, 9> batch_frames = {{
    {Field::operator_terms, "Error with Operator, {}\n"},
    {Field::operand, "Error with Operand, {}\n"},
    {Field::expression, "Error with Expression, {}\n"},
    {Field::power, "Invalid Power.{}.\n "},
    {Field::axis, "Error with Axis/Point of Rotation, {}\n"},
    {Field::value, "Error with Value of Rotation, {}\n"},
    {Field::degrees, "Error with Degree, {}\n"},
    {Field::result, "Error with result input, {}\n"},
    {Field::memory, "Error with memory input, {}\n"},
}};

// The rows are in code order, so that a code finds its row at once.
constexpr bool rows_in_code_order() {
    // Compares each row's code with its index: if rows 3 and 4 were swapped, row 3 would hold code
    // 4 and the check would end with false.
    for (int i = 0; i < refusal_code_count; ++i) {
        if (static_cast<int>(refusal_rows[i].code) != i)
            return false;
    }
    return true;
}
// row_of indexes by code without searching, so a misplaced row would silently give another
// refusal's words; this stops the build instead.
static_assert(rows_in_code_order());

// There is no range check, so the code must be one of the enumerators. The reference points into
// the constant table and stays valid for the whole run.
const RefusalRow& row_of(RefusalCode code) {
    return refusal_rows[static_cast<int>(code)];
}

// Replaces the first "{}" only: "Invalid Operation. {}.\n " with "foo" gives "Invalid Operation.
// foo.\n ". A text without the mark comes back as it is and the quoted words are dropped.
std::string filled(std::string_view text, std::string_view quoted) {
    const size_t at = text.find("{}");
    if (at == std::string_view::npos)
        return std::string(text);
    std::string out(text.substr(0, at));
    // The 2 skips the mark itself. The quoted text is not searched again, so braces typed by the
    // user stay as they are.
    out.append(quoted).append(text.substr(at + 2));
    return out;
}

std::string_view frame_of(Field field) {
    for (const FieldFrame& frame : batch_frames) {
        if (frame.field == field)
            return frame.text;
    }
    // With this frame, filled returns the fault alone, so a field without a row still gives a
    // readable message.
    return "{}";
}

constexpr std::array<RefusalCode, refusal_code_count> codes_in_order() {
    std::array<RefusalCode, refusal_code_count> codes{};
    for (int i = 0; i < refusal_code_count; ++i)
        codes[i] = refusal_rows[i].code;
    return codes;
}

}  // namespace

// Built from the rows, so the public list cannot differ from the table in content or order.
const std::array<RefusalCode, refusal_code_count> all_refusal_codes = codes_in_order();

std::string_view refusal_code_name(RefusalCode code) {
    return row_of(code).name;
}

std::string_view refusal_text(RefusalCode code) {
    return row_of(code).text;
}

// The name must match exactly, case included. On false the caller's code is left untouched.
bool refusal_code_from_name(std::string_view name, RefusalCode& code) {
    for (const RefusalRow& row : refusal_rows) {
        if (row.name == name) {
            code = row.code;
            return true;
        }
    }
    return false;
}

// Ignores the refusal's field: the console shows the fault without naming where it stood. Quoted
// text is filled in only for the line and request kinds.
std::string console_message(const Refusal& refusal) {
    const RefusalRow& row = row_of(refusal.code);
    switch (row.kind) {
        case Kind::power:
            // Power faults begin on a new line after one blank, as in "\n Power must be a digit";
            // degree faults below have the line break but no blank.
            return "\n " + std::string(row.text);
        case Kind::degree:
            return "\n" + std::string(row.text);
        default:
            return filled(row.text, refusal.quoted);
    }
}

// Builds the message from two parts, the row's text and the field's frame. Request faults use only
// the text, power faults only the frame, and the other kinds put the text inside the frame.
std::string batch_message(const Refusal& refusal) {
    const RefusalRow& row = row_of(refusal.code);
    switch (row.kind) {
        case Kind::request:
            return filled(row.text, refusal.quoted);
        case Kind::power:
            // The row's own text is not used, so all four power codes read alike: a quoted "12"
            // gives "Invalid Power.12.\n ".
            return filled(frame_of(Field::power), refusal.quoted);
        case Kind::degree: {
            // The variant reads "Error with Degree, \n You did not enter a valid degree\n";
            // degree_without_sign has the same words without the inner break.
            const std::string lead = refusal.code == degree_not_a_number ? "\n " : "";
            return filled(frame_of(Field::degrees), lead + std::string(row.text));
        }
        case Kind::line:
            break;
    }
    // Only line faults get here. zero_axis in Field::axis becomes "Error with Axis/Point of
    // Rotation, Cannot rotate around a 0 axis\n".
    return filled(frame_of(refusal.field), row.text);
}

// Flattens the batch message to one line by dropping each line break with the one blank after it.
// "Error with Degree, \n You did" becomes "Error with Degree, You did", since the blank before the
// break still parts the words.
std::string plain_message(const Refusal& refusal) {
    const std::string framed = batch_message(refusal);
    std::string plain;
    for (size_t i = 0; i < framed.size(); ++i) {
        if (framed[i] != '\n') {
            plain += framed[i];
        } else if (i + 1 < framed.size() && framed[i + 1] == ' ') {
            ++i;  // the blank that begins the batch edition's next line
        }
    }
    // Some texts have a blank before their break or at their end: "Invalid Dimension. " becomes
    // "Invalid Dimension.". An empty message is tested first, because back() needs a character.
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

}  // namespace tolmark
