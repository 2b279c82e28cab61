// The request rules of tolmark/request_rules.h, and those the engine keeps to itself.
#pragma once

#include <optional>
#include <string_view>

#include "tolmark/limits.h"
#include "tolmark/operation.h"
#include "tolmark/refusal.h"
#include "tolmark/request_rules.h"

namespace tolmark {

// The highest dimension the batch edition serves, and the web edition's API.
constexpr int batch_top_dimension = static_cast<int>(limit(Limit::batch_dimension));
constexpr int web_top_dimension = static_cast<int>(limit(Limit::api_dimension));

// "M+" takes one result: a previous result with several (the roots of a Root) is refused.
std::optional<Refusal> memory_add_refusal(Operation op, std::string_view result_line);

}  // namespace tolmark
