#pragma once

// The stateless request and its JSON form: the eleven fields of one request in, its answer out,
// as text (the batch edition's answer line) or as the API's JSON answer object. The batch
// edition, the web edition's routes, --jsonl and the Python module all answer through here, so
// an answer is built in one place. Nothing here knows of HTTP: a route is a body in and a
// status with a JSON body out, which the web edition serves.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/deadline.h"
#include "tolmark/edition.h"
#include "tolmark/export.h"
#include "tolmark/fields.h"
#include "tolmark/operations.h"
#include "tolmark/refusal.h"

namespace tolmark::api {

// One stateless request: its eleven fields, each exactly as received (the batch edition's
// eleven lines, the API's JSON fields), indexed by Field. The caller carries the previous
// result and the memory from one request to the next.
struct RequestFields {
    std::array<std::string, field_count> texts;

    std::string& operator[](Field field) { return texts[static_cast<int>(field)]; }
    const std::string& operator[](Field field) const { return texts[static_cast<int>(field)]; }
};

// What one stateless request produces.
struct FieldsAnswer {
    std::string result;  // the result text; empty when refused (it goes into the next request)
    std::string memory;  // the memory text of the answer line, to carry into the next request
    bool refused = false;
    // The computation passed its deadline: nothing was answered.
    bool timed_out = false;
    // Why the request was refused, in the order of the checks.
    std::vector<Refusal> refusals;
    // Lines the operation showed before the answer line (trace lines, the no-solution line),
    // without their line breaks.
    std::vector<std::string> shown_lines;
    // A result or memory too large to hold was shown as out of range.
    bool out_of_range = false;
    // The Operator of "*" or "/" when it is a Counter (it scales; it has no direction).
    std::optional<double> counter;
    // Signed components ("^" positive, "v" negative), one per component of the dimension, of
    // the values the request took and gave: "operator", "operand", "expression", "axis",
    // "value", "result", "memory" (each only when the operation takes or gives it, the
    // Operator only when it is no Counter, and none that is too large to hold).
    std::map<std::string, std::vector<double>> vectors;
    // Every root a Root request showed, in the order shown, as signed components.
    std::vector<std::vector<double>> roots;
    // The request was sound but the operation found no answer (no_quotient, no_root).
    std::optional<RefusalCode> not_found;
};

// Checks the request and, when it passes, computes it before `deadline`, by the batch
// edition's rules. The web edition's requests may also be of dimension 4 (R4).
TOLMARK_API FieldsAnswer answer_request(const RequestFields& fields,
                                        Deadline deadline = Deadline::max(),
                                        Edition edition = Edition::batch);

// The answer line of the batch edition, without its final line break:
// "Result: " + " " + result + " " + "Memory:" + " " + memory, where a refused request's result
// text is its refusals' messages, each with its own ending.
TOLMARK_API std::string answer_line(const FieldsAnswer& answer);

// The answer of a request of fewer than eleven lines.
TOLMARK_API FieldsAnswer incomplete_request_answer(int lines_received);

// ---- JSON ---------------------------------------------------------------------------------

// A route's reply: an HTTP status and a JSON document.
struct Reply {
    int status = 200;
    std::string body;
};

// Answers one request before the deadline: answer_request, or a stand-in in tests.
using Computation = std::function<FieldsAnswer(const RequestFields&, Deadline)>;

// A request's fields as read from JSON, or the reason the object is refused (naming the
// field).
struct ParsedBody {
    std::optional<RequestFields> fields;
    std::string error;
};

// A body of POST /api/v1/calculate: an object of known field names, each a string of one line
// and not too many terms.
TOLMARK_API ParsedBody parse_calculate_body(std::string_view body);

// One field of such an object: `text` is its string, or null when the value is no string.
// Stores it in `fields` and returns "", or returns the reason the object is refused.
TOLMARK_API std::string take_request_field(RequestFields& fields, std::string_view name,
                                           const std::string* text);

// The answer object of a request, as JSON text: computed, or refused with one
// {"code", "field", "message"} per refusal. A refused answer's "result" is empty and its
// "memory" the memory it was sent.
TOLMARK_API std::string answer_json(const FieldsAnswer& answer);

// {"error": message}
TOLMARK_API std::string error_json(std::string_view message);

// ---- The routes ---------------------------------------------------------------------------

// POST /api/v1/calculate: 200 with the answer, 400 or 413 for a body that is refused, 503 when
// the computation passes the deadline.
TOLMARK_API Reply calculate(std::string_view body, const Computation& compute,
                            Deadline deadline);

// POST /api/v1/evaluate: expressions, with the limits, deadline and statuses of calculate.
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
// "field" is given with an engine code only. A dimension the API does not serve is refused as
// calculate refuses it (invalid_dimension, field "dimension"), with "line" and "column" null.
TOLMARK_API Reply evaluate(std::string_view body, Deadline deadline);

// GET /api/v1/operations: each operation with its aliases, the fields it takes (name and
// label), its lowest dimension in the web edition, whether the API computes it, and its help
// line; and the limits a request must keep. Built from the tables alone.
TOLMARK_API std::string operations_json(std::span<const OperationInfo> operations,
                                        std::span<const FieldInfo> fields);

// GET /api/v1/openapi.json: the API as an OpenAPI 3.1 document, its request fields,
// operations, refusal codes and limits taken from the tables, so that it cannot fall behind
// them.
TOLMARK_API std::string openapi_json(std::span<const OperationInfo> operations,
                                     std::span<const FieldInfo> fields,
                                     std::span<const RefusalCode> codes);

// GET /api/v1/health
TOLMARK_API std::string health_json();

}  // namespace tolmark::api
