/*
 * Holds one constant table with a row per operation, which ties together its names, inputs, offers
 * by edition and compute function. Typed text is matched to a row through the aliases, and an
 * Operation value through the row's first member; calculate() then calls the compute function of
 * the row it gets. Which fields an operation reads follows from the row's input kind, so rows of
 * the same kind share one field list. Lookups hand out references and pointers into the table
 * itself, which is never changed after it is built.
 */
#include "operations/add.h"
#include "operations/divide.h"
#include "operations/memory.h"
#include "operations/multiply.h"
#include "operations/products.h"
#include "operations/roots.h"
#include "operations/rotation.h"
#include "tolmark/operations.h"

namespace tolmark {

namespace {

// Offers by edition: the console, the batch request, the web API (which answers as the batch
// edition does).
constexpr std::array<Offer, edition_count> everywhere_from(int dimension) {
    // One minimum dimension for all three editions: everywhere_from(3) offers the operation from
    // R3 up in each. Rows whose editions differ, such as Dot and Mr, spell out their offers
    // instead.
    return {{{true, dimension}, {true, dimension}, {true, dimension}}};
}

}  // namespace

std::span<const Field> input_fields(Inputs inputs) {
    using enum Field;
    // The lists are static because the returned span only points at them; as plain locals they
    // would be gone when the caller reads it.
    static constexpr Field operator_and_operand[] = {operator_terms, operand};
    static constexpr Field expression_and_power[] = {expression, power};
    static constexpr Field axis_value_and_degrees[] = {axis, value, degrees};
    static constexpr Field result_and_memory[] = {result, memory};
    switch (inputs) {
        case Inputs::operator_and_operand:
            return operator_and_operand;
        case Inputs::expression_and_power:
            return expression_and_power;
        case Inputs::axis_value_and_degrees:
            return axis_value_and_degrees;
        // Operations without typed inputs work on the last result and the memory, so they leave
        // the switch for the return below.
        case Inputs::none:
            break;
    }
    return result_and_memory;
}

// Dimension and operation belong to every request and stand in no input list, so they are answered
// first. For a division, operand gives true and axis gives false.
bool OperationInfo::takes(Field field) const {
    if (field == Field::dimension || field == Field::operation)
        return true;
    for (Field taken : input_fields(inputs)) {
        if (taken == field)
            return true;
    }
    return false;
}

// Built on the first call and kept until the program ends, so references to its rows stay good.
// Row order matters: operations_taking() reports in this order, the first row with a matching
// alias wins, and the front row is operation_info()'s fallback. Some rows share a compute
// function, which is handed the whole request and with it the operation.
const std::vector<OperationInfo>& operation_table() {
    using Op = Operation;
    using enum Inputs;
    // The batch edition's dot product also works in R1; "Mr" recalls into a prompt, which a
    // request has not.
    static const std::vector<OperationInfo> table = {
        {Op::multiply,
         "*",
         "Multiplication",
         {"*"},
         operator_and_operand,
         everywhere_from(1),
         "The Operator times the Operand; the Operator may be a plain number (a Counter).",
         multiply},
        {Op::divide,
         "/",
         "Division",
         {"/"},
         operator_and_operand,
         everywhere_from(1),
         "The Operand divided by the Operator; the Operator may be a plain number (a Counter).",
         divide},
        {Op::add,
         "+",
         "Addition",
         {"+"},
         operator_and_operand,
         everywhere_from(1),
         "Adds the Operand to the Operator.",
         add_values},
        {Op::root,
         "Root",
         "Root",
         {"ROOT", "Root", "root", "Rt", "rt"},
         expression_and_power,
         everywhere_from(1),
         "All roots of the Expression for the Power.",
         take_roots},
        {Op::dot,
         "Dot",
         "Dot product",
         {"DOT", "Dot", "dot", "D", "d"},
         operator_and_operand,
         {{{true, 2}, {true, 1}, {true, 1}}},
         "The dot product of the Operator and the Operand.",
         dot_product},
        {Op::cross,
         "Cross",
         "Cross product",
         {"CROSS", "Cross", "cross", "C", "c"},
         operator_and_operand,
         everywhere_from(3),
         "The cross product of the Operator and the Operand, from R3 up.",
         cross_product},
        {Op::rotation,
         "Rotation",
         "Rotation",
         {"ROTATION", "Rotation", "rotation", "R", "r"},
         axis_value_and_degrees,
         everywhere_from(2),
         "Turns the Value about the Axis (R3) or about a point (R2) by the Degrees.",
         rotate},
        {Op::rotication,
         "Rotication",
         "Rotication",
         {"ROTICATION", "Rotication", "rotication", "Rc", "rc"},
         axis_value_and_degrees,
         everywhere_from(2),
         "A rotation whose result is multiplied by the length of the Axis.",
         rotate},
        {Op::memory_add,
         "M+",
         "Memory plus",
         {"M+", "m+"},
         none,
         everywhere_from(1),
         "Adds the last result to the memory.",
         memory_operation},
        {Op::memory_clear,
         "Mc",
         "Memory clear",
         {"Mc", "MC", "mc"},
         none,
         everywhere_from(1),
         "Clears the memory.",
         memory_operation},
        {Op::memory_recall,
         "Mr",
         "Memory recall",
         {"Mr", "MR", "mr"},
         none,
         {{{true, 1}, {false, 1}, {false, 1}}},
         "Puts the memory into an input; a request carries the memory itself instead.",
         memory_operation},
        {Op::flip_memory,
         "FlipM",
         "Flip memory",
         {"FlipM", "FLIPM", "flipm", "Flipm", "flipM", "F", "f"},
         none,
         everywhere_from(1),
         "Turns every Opposite Value of the memory round.",
         memory_operation},
    };
    return table;
}

const OperationInfo& operation_info(Operation operation) {
    for (const OperationInfo& info : operation_table()) {
        if (info.operation == operation)
            return info;
    }
    return operation_table().front();  // every enumerator has a row
}

// Matches whole aliases with their case as listed: "ROOT" and "rt" find the root, "rOOT" finds
// nothing and gives null. Callers must test for null before using the row.
const OperationInfo* find_operation(std::string_view typed) {
    for (const OperationInfo& info : operation_table()) {
        for (std::string_view alias : info.aliases) {
            if (alias == typed)
                return &info;
        }
    }
    return nullptr;
}

// Gives the operations in table order: axis yields rotation and rotication, dimension yields every
// row. Offers are not consulted, so memory yields Mr as well, though only the console offers it.
std::vector<Operation> operations_taking(Field field) {
    std::vector<Operation> taking;
    for (const OperationInfo& info : operation_table()) {
        if (info.takes(field))
            taking.push_back(info.operation);
    }
    return taking;
}

}  // namespace tolmark
