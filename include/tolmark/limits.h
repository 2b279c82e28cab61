#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tolmark {

// Every limit that a request, a value or an expression must keep, in one table. The messages
// that name a limit are written from these numbers, and the API publishes the table
// (GET /api/v1/operations), so that the page takes its bounds from here too.
enum class Limit {
    batch_dimension,    // the highest dimension of the batch edition, --jsonl and calculate()
    api_dimension,      // the highest dimension of the web API's routes
    value_dimension,    // the highest dimension of a value and an expression
    root_power,         // the highest power of a root
    deadline_ms,        // the time a request may take by default (web, --jsonl)
    body_bytes,         // the largest request body or JSON line
    field_terms,        // the most terms in one field of a request
    statement_bytes,    // the longest statement of an expression
    statement_terms,    // the most terms in a statement, names expanded
    expression_depth,   // the deepest nesting of parentheses and calls
    digits,             // the most decimals a value's text may be given
};

constexpr int limit_count = 11;

struct LimitInfo {
    Limit limit;
    std::string_view name;  // as the API names it
    std::int64_t value;
};

inline constexpr std::array<LimitInfo, limit_count> limit_table = {{
    {Limit::batch_dimension, "batch_dimension", 3},
    {Limit::api_dimension, "api_dimension", 4},
    {Limit::value_dimension, "value_dimension", 4},
    {Limit::root_power, "root_power", 10},
    {Limit::deadline_ms, "deadline_ms", 2000},
    {Limit::body_bytes, "body_bytes", 64 * 1024},
    {Limit::field_terms, "field_terms", 2000},
    {Limit::statement_bytes, "statement_bytes", 64 * 1024},
    {Limit::statement_terms, "statement_terms", 10'000},
    {Limit::expression_depth, "expression_depth", 256},
    {Limit::digits, "digits", 15},
}};

constexpr std::int64_t limit(Limit which) {
    return limit_table[static_cast<int>(which)].value;
}

constexpr bool limits_in_enum_order() {
    for (int i = 0; i < limit_count; ++i) {
        if (static_cast<int>(limit_table[i].limit) != i)
            return false;
    }
    return true;
}
static_assert(limits_in_enum_order(), "one row per limit, in the enum's order");

}  // namespace tolmark
