/*
 * Holds the rules a request must meet before it is calculated, with the differences between the
 * console and batch editions kept in one place. Each check returns a refusal code and field rather
 * than words, and an empty optional means that the rule is met. The functions share no state and
 * can be called in any order.
 */
#include "engine/request_rules.h"

#include "tolmark/component_vector.h"
#include "tolmark/degrees.h"
#include "tolmark/operations.h"

namespace tolmark {

namespace {

// Reached only for an operation already refused for its dimension; the default covers rotication.
RefusalCode console_dimension_code(Operation op) {
    switch (op) {
        case Operation::dot:
        case Operation::rotation:
            return RefusalCode::dot_or_rotation_needs_r2;
        case Operation::cross:
            return RefusalCode::cross_needs_r3_or_r4;
        default:
            return RefusalCode::rotication_needs_r2;
    }
}

}  // namespace

// The comparison is on one character, so top must be from 1 to 9. With top 3, "3" gives 3, while
// "4", "03" and an empty line give nothing.
std::optional<int> read_dimension(std::string_view line, int top) {
    if (line.size() != 1 || line[0] < '1' || line[0] > '0' + top)
        return std::nullopt;
    return line[0] - '0';
}

std::optional<Refusal> dimension_refusal(Operation op, int dim, Edition edition) {
    if (dim >= operation_info(op).lowest_dimension(edition))
        return std::nullopt;
    if (edition == Edition::console)
        return Refusal{console_dimension_code(op), Field::operation, {}};
    const RefusalCode code =
        op == Operation::cross ? RefusalCode::cross_needs_r3 : RefusalCode::rotation_needs_r2;
    return Refusal{code, Field::operation, {}};
}

std::optional<Refusal> memory_add_refusal(Operation op, std::string_view result_line) {
    if (op != Operation::memory_add || result_line.find(',') == std::string_view::npos)
        return std::nullopt;
    return Refusal{RefusalCode::memory_add_multiple_results, Field::result, {}};
}

// Returns an empty string where no default axis exists, so the caller must then ask for one.
std::string default_axis(int dim, Edition edition) {
    if (dim == 2)
        return edition == Edition::console ? "0" : "0^";
    if (dim == 3)
        return "j^";
    return "";
}

std::optional<Refusal> axis_refusal(const std::vector<Term>& axis, Operation op, int dim,
                                    Edition edition) {
    if (!is_zero(accumulate_terms(axis)))
        return std::nullopt;
    // From dimension 3 up a zero axis is refused for every operation; in dimension 2 only the
    // console's rotication is.
    if (dim >= 3)
        return Refusal{RefusalCode::zero_axis, Field::axis, {}};
    if (dim == 2 && op == Operation::rotication && edition == Edition::console)
        return Refusal{RefusalCode::rotication_about_origin, Field::axis, {}};
    return std::nullopt;
}

DegreesCheck check_degrees(std::string_view text, Edition edition) {
    const DegreeReading reading =
        read_degrees(text, edition == Edition::batch ? DegreeForm::whole : DegreeForm::decimal);
    DegreesCheck check;
    // Copied even when the reading failed, so look at the refusal before using the degrees.
    check.degrees = reading.degrees;
    if (reading.fault == DegreeReading::Fault::no_sign)
        check.refusal = Refusal{RefusalCode::degree_without_sign, Field::degrees, {}};
    if (reading.fault == DegreeReading::Fault::not_a_number)
        check.refusal = Refusal{RefusalCode::degree_not_a_number, Field::degrees, {}};
    return check;
}

}  // namespace tolmark
