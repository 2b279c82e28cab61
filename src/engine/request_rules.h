// The rules of a request that every edition applies, each parameterised by the edition where
// the editions differ. The console asks again after a refusal; the batch edition and the API
// collect the refusals of a whole request.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/edition.h"
#include "tolmark/limits.h"
#include "tolmark/operation.h"
#include "tolmark/refusal.h"
#include "tolmark/term.h"

namespace tolmark {

// The highest dimension the batch edition serves, and the web edition's API.
constexpr int batch_top_dimension = static_cast<int>(limit(Limit::batch_dimension));
constexpr int web_top_dimension = static_cast<int>(limit(Limit::api_dimension));

// A dimension line: one digit from 1 to `top`.
std::optional<int> read_dimension(std::string_view line, int top);

// The refusal of an operation that the dimension does not offer in the edition, or nothing.
// The batch edition computes dot products in R1 too.
std::optional<Refusal> dimension_refusal(Operation op, int dim, Edition edition);

// "M+" takes one result: a previous result with several (the roots of a Root) is refused.
std::optional<Refusal> memory_add_refusal(Operation op, std::string_view result_line);

// The axis (R3, R4) or point (R2) a rotation turns about when none is given; empty where the
// edition has none. The console shows it as it would be typed.
std::string default_axis(int dim, Edition edition);

// The refusal of an axis a rotation cannot turn about. Rotation divides by the axis magnitude,
// so a zero axis is refused from R3; in R2 the console refuses Rotication about the origin,
// which the batch edition answers with "0".
std::optional<Refusal> axis_refusal(const std::vector<Term>& axis, Operation op, int dim,
                                    Edition edition);

// The degrees of a rotation: whole degrees in the batch edition, a decimal in the console.
struct DegreesCheck {
    double degrees = 0;
    std::optional<Refusal> refusal;
};
DegreesCheck check_degrees(std::string_view text, Edition edition);

}  // namespace tolmark
