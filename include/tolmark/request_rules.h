// The rules of a request that every edition applies, each parameterised by the edition where
// the editions differ, for a front end that reads a request a field at a time: the console
// asks again after a refusal, the batch edition and the API collect the refusals of a whole
// request. Each gives a Refusal, whose words come from the refusal table (tolmark/refusal.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/edition.h"
#include "tolmark/export.h"
#include "tolmark/operation.h"
#include "tolmark/refusal.h"
#include "tolmark/term.h"

namespace tolmark {

// A dimension line: one digit from 1 to `top`.
TOLMARK_API std::optional<int> read_dimension(std::string_view line, int top);

// The refusal of an operation that the dimension does not offer in the edition, or nothing.
// The batch edition computes dot products in R1 too.
TOLMARK_API std::optional<Refusal> dimension_refusal(Operation op, int dim, Edition edition);

// The axis (R3, R4) or point (R2) a rotation turns about when none is given; empty where the
// edition has none. The console shows it as it would be typed.
TOLMARK_API std::string default_axis(int dim, Edition edition);

// The refusal of an axis a rotation cannot turn about. Rotation divides by the axis magnitude,
// so a zero axis is refused from R3; in R2 the console refuses Rotication about the origin,
// which the batch edition answers with "0".
TOLMARK_API std::optional<Refusal> axis_refusal(const std::vector<Term>& axis, Operation op,
                                                int dim, Edition edition);

// The degrees of a rotation: whole degrees in the batch edition, a decimal in the console.
struct DegreesCheck {
    double degrees = 0;
    std::optional<Refusal> refusal;
};
TOLMARK_API DegreesCheck check_degrees(std::string_view text, Edition edition);

// The power of a root as typed, judged against the expression and the dimension: the power,
// or why it is refused.
struct PowerCheck {
    int power = 0;
    std::optional<Refusal> refusal;
};
TOLMARK_API PowerCheck check_power(std::string_view text, std::span<const Term> expression,
                                   int dim);

// The rough estimate the console shows for one term of an R3 cube root: the real cube root of
// its magnitude with its Opposite Value ("2i^" for 8i^).
TOLMARK_API std::string cube_root_estimate(const Term& term);

}  // namespace tolmark
