#pragma once

#include <string_view>

#include "web/web_api.h"

namespace tolmark {

// POST /api/v1/evaluate: expressions, with the limits, deadline and statuses of
// /api/v1/calculate (400 for a body that is refused, 413 for one too large, 503 past the
// deadline).
//
// The body: {"expression": string, "dimension": "1".."3" or 1..3, "ans"?: value,
// "variables"?: {name: value}, "digits"?: 1..15 (decimals of the results' texts, 5 by
// default)}, where a value is an array of signed components, one per component of the
// dimension ("^" positive, "v" negative), in full double precision, or a value line whose terms
// are kept as written ("3i^ 8iv").
//
// The 200 answer:
//   {"results":   [text of each statement that gave a result, in order; assignments and
//                  failed statements give none],
//    "vectors":   [one entry per result: its signed components as shown; for roots() an
//                  array of such arrays, one per root; null for a result with none],
//    "ans":       the previous result after the last statement (full precision), or null,
//    "variables": {name: value} after the last statement (full precision),
//    "refused":   true when any statement failed or the request was refused,
//    "refusals":  [{"code", "message", "line", "column", "field"?}]}
// A refusal's code is the refusal table's (divide_by_zero, no_root, out_of_range, ...) where
// the value layer refuses, else the expression's own ("unknown_name", ...);
// "field" is given with an engine code only. A dimension outside 1 to 3 is refused as
// /api/v1/calculate refuses it (invalid_dimension, field "dimension"), with "line" and
// "column" null.
ApiReply evaluate_expressions(std::string_view body, Deadline deadline);

}  // namespace tolmark
