#pragma once

#include <array>
#include <string_view>

namespace tolmark {

// The eleven fields of a stateless request, in the batch edition's line order.
enum class Field {
    dimension,
    operation,
    operator_terms,
    operand,
    expression,
    power,
    axis,
    value,
    degrees,
    result,
    memory,
};

constexpr int field_count = 11;

// One field: its name in the API (and the Python module) and its label as a person reads it.
struct FieldInfo {
    Field field;
    std::string_view name;   // "operator"
    std::string_view label;  // "Operator"
};

// Every field, in the batch edition's line order. Which operations take each field is derived
// from the operation table: operations_taking() in tolmark/operations.h.
inline constexpr std::array<FieldInfo, field_count> field_table = {{
    {Field::dimension, "dimension", "Dimension"},
    {Field::operation, "operation", "Operation"},
    {Field::operator_terms, "operator", "Operator"},
    {Field::operand, "operand", "Operand"},
    {Field::expression, "expression", "Expression"},
    {Field::power, "power", "Power"},
    {Field::axis, "axis", "Axis"},
    {Field::value, "value", "Value"},
    {Field::degrees, "degrees", "Degrees"},
    {Field::result, "result", "Result"},
    {Field::memory, "memory", "Memory"},
}};

constexpr const FieldInfo& field_info(Field field) {
    return field_table[static_cast<int>(field)];
}

}  // namespace tolmark
