#pragma once

// The JSON documents of tolmark/api.h as nlohmann::ordered_json, for a front end that takes the
// objects apart rather than their text (the Python module makes its dicts from them). It needs
// nlohmann-json's headers (Debian's nlohmann-json3-dev).

#include <nlohmann/json.hpp>

#include "tolmark/api.h"
#include "tolmark/export.h"

namespace tolmark::api {

using Json = nlohmann::ordered_json;

// The fields of a request already read as JSON, checked as a body's are: an object of known
// field names, each a string of one line and not too many terms. With `numbers`, a field
// that takes_number() may also be a JSON number, read as the text it is written as.
enum class Numbers { refused, taken };
TOLMARK_API ParsedBody parse_request_object(Json json, Numbers numbers = Numbers::refused);

// The answer object whose text answer_json() writes.
TOLMARK_API Json answer_object(const FieldsAnswer& answer);

// JSON text that is always written, whatever bytes its strings hold (those that are no UTF-8
// become U+FFFD).
TOLMARK_API std::string dump(const Json& json);

}  // namespace tolmark::api
