#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/fields.h"
#include "tolmark/operations.h"
#include "tolmark/request_fields.h"

namespace tolmark {

// The web edition's API without HTTP: a JSON body in, a status and a JSON body out. Pure, so
// that tests and the fuzz target call it directly.

// Answers one request before the deadline; the engine's `answer_request`, or a stand-in.
using Computation = std::function<FieldsAnswer(const RequestFields&, Deadline)>;

constexpr std::size_t max_body_bytes = 64 * 1024;
constexpr std::size_t max_terms_per_field = 2000;

struct ApiReply {
    int status = 200;
    std::string body;  // a JSON document
};

// The body's fields, or the reason it is refused (naming the field).
struct ParsedBody {
    std::optional<RequestFields> fields;
    std::string error;
};
ParsedBody parse_calculate_body(std::string_view body);
// The fields of a request already read as JSON, checked as a body's are: an object of known
// field names, each a string of one line and not too many terms.
ParsedBody parse_request_object(const nlohmann::ordered_json& json);
// One field of such an object: `text` is its string, or null when the value is no string.
// Stores it in `fields` and returns "", or returns the reason the object is refused.
std::string take_request_field(RequestFields& fields, const std::string& name,
                               const std::string* text);

// The 200 answer of a request: computed, or refused with one {"code", "field", "message"} per
// refusal. A refused answer's "result" is empty and its "memory" the memory it was sent.
nlohmann::ordered_json answer_object(const FieldsAnswer& answer);
// The same, as the body's text.
std::string answer_json(const FieldsAnswer& answer);

// GET /api/v1/operations: each operation with its aliases, the fields it takes (name and
// label), its lowest dimension in the web edition, whether the API computes it, and its help
// line; built from the operation table and the field table alone.
std::string operations_json(std::span<const OperationInfo> operations,
                            std::span<const FieldInfo> fields);

std::string error_json(std::string_view message);
std::string health_json();

// POST /api/v1/calculate: 200 with the answer, 400 or 413 for a body that is refused, 503 when
// the computation passes the deadline.
ApiReply calculate(std::string_view body, const Computation& compute, Deadline deadline);

}  // namespace tolmark
