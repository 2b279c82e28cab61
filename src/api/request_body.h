#pragma once

// The two readers of a calculation's body behind parse_calculate_body(): a plain one for the
// bodies nearly every client sends, and the JSON parser for everything else. Declared here so
// that tests can hold the plain one to the other.

#include <optional>
#include <string_view>

#include "tolmark/api.h"

namespace tolmark::api {

// A body that is one flat object of distinct known fields whose values are strings of
// printable ASCII without escapes, with JSON blanks anywhere between: read without building a
// document. Any other body, well-formed or not, gives nullopt, for the JSON parser to read and
// refuse with its own words.
std::optional<ParsedBody> parse_plain_body(std::string_view body);

// Any body, read by the JSON parser.
ParsedBody parse_document_body(std::string_view body);

}  // namespace tolmark::api
