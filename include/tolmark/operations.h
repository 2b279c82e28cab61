#pragma once

#include <string_view>
#include <vector>

#include "tolmark/engine.h"

namespace tolmark {

// The inputs an operation takes.
enum class Inputs {
    operator_and_operand,
    expression_and_power,
    axis_value_and_degrees,  // the point of rotation in R2, the axis in R3 and R4
    none,
};

// One operation: how it is named and typed, what it takes, where it is offered, and the
// function that computes it.
struct OperationInfo {
    Operation operation;
    std::string_view name;                  // as shown and quoted back: "Root"
    std::vector<std::string_view> aliases;  // every text that names it, the name included
    Inputs inputs;
    int lowest_dimension;        // in the interactive editions
    int lowest_batch_dimension;  // in the batch edition (its dot product also works in R1)
    bool in_batch;               // "Mr" recalls into a prompt, which a request has not
    Answer (*compute)(const Request&, Session&);
};

// Every operation, in the order of the operation prompt.
const std::vector<OperationInfo>& operation_table();

const OperationInfo& operation_info(Operation operation);

// The operation a typed text names exactly (case and blanks count), or nothing.
const OperationInfo* find_operation(std::string_view typed);

}  // namespace tolmark
