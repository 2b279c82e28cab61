#include "tolmark/operations.h"

#include "operations/add.h"
#include "operations/divide.h"
#include "operations/memory.h"
#include "operations/multiply.h"
#include "operations/products.h"
#include "operations/roots.h"
#include "operations/rotation.h"

namespace tolmark {

const std::vector<OperationInfo>& operation_table() {
    using Op = Operation;
    using enum Inputs;
    static const std::vector<OperationInfo> table = {
        {Op::multiply, "*", {"*"}, operator_and_operand, 1, 1, true, multiply},
        {Op::divide, "/", {"/"}, operator_and_operand, 1, 1, true, divide},
        {Op::add, "+", {"+"}, operator_and_operand, 1, 1, true, add_values},
        {Op::root,
         "Root",
         {"ROOT", "Root", "root", "Rt", "rt"},
         expression_and_power,
         1,
         1,
         true,
         take_roots},
        {Op::dot,
         "Dot",
         {"DOT", "Dot", "dot", "D", "d"},
         operator_and_operand,
         2,
         1,
         true,
         dot_product},
        {Op::cross,
         "Cross",
         {"CROSS", "Cross", "cross", "C", "c"},
         operator_and_operand,
         3,
         3,
         true,
         cross_product},
        {Op::rotation,
         "Rotation",
         {"ROTATION", "Rotation", "rotation", "R", "r"},
         axis_value_and_degrees,
         2,
         2,
         true,
         rotate},
        {Op::rotication,
         "Rotication",
         {"ROTICATION", "Rotication", "rotication", "Rc", "rc"},
         axis_value_and_degrees,
         2,
         2,
         true,
         rotate},
        {Op::memory_add, "M+", {"M+", "m+"}, none, 1, 1, true, memory_operation},
        {Op::memory_clear, "Mc", {"Mc", "MC", "mc"}, none, 1, 1, true, memory_operation},
        {Op::memory_recall, "Mr", {"Mr", "MR", "mr"}, none, 1, 1, false, memory_operation},
        {Op::flip_memory,
         "FlipM",
         {"FlipM", "FLIPM", "flipm", "Flipm", "flipM", "F", "f"},
         none,
         1,
         1,
         true,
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

const OperationInfo* find_operation(std::string_view typed) {
    for (const OperationInfo& info : operation_table()) {
        for (std::string_view alias : info.aliases) {
            if (alias == typed)
                return &info;
        }
    }
    return nullptr;
}

}  // namespace tolmark
