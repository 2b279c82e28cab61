#pragma once

#include <span>
#include <string>

#include "tolmark/fields.h"
#include "tolmark/operations.h"
#include "tolmark/refusal.h"

namespace tolmark {

// GET /api/v1/openapi.json: the HTTP API as an OpenAPI 3.1 document, its request fields,
// operations and refusal codes taken from the tables, so that it cannot fall behind them.
std::string openapi_json(std::span<const OperationInfo> operations,
                         std::span<const FieldInfo> fields, std::span<const RefusalCode> codes);

}  // namespace tolmark
