#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "tolmark/edition.h"
#include "tolmark/export.h"
#include "tolmark/fields.h"
#include "tolmark/request.h"

namespace tolmark {

// The inputs an operation takes.
enum class Inputs {
    operator_and_operand,
    expression_and_power,
    axis_value_and_degrees,  // the point of rotation in R2, the axis in R3 and R4
    none,  // nothing typed: the memory operations take the previous result and the memory
};

// The request fields each kind of inputs fills, in the batch edition's line order. Every
// operation takes the dimension and the operation besides.
TOLMARK_API std::span<const Field> input_fields(Inputs inputs);


// Where an edition offers an operation.
struct Offer {
    bool offered = true;
    int lowest_dimension = 1;
};

// One operation: how it is named and typed, what it takes, where it is offered, and the
// function that computes it.
struct OperationInfo {
    Operation operation;
    std::string_view name;                  // as shown and quoted back: "Root"
    std::string_view title;                 // in words: "Multiplication"
    std::vector<std::string_view> aliases;  // every text that names it, the name included
    Inputs inputs;
    std::array<Offer, edition_count> offers;  // by Edition
    std::string_view help;                    // one line, for the page and the API
    Answer (*compute)(const Request&, Session&);

    const Offer& offer(Edition edition) const { return offers[static_cast<int>(edition)]; }
    bool offered_in(Edition edition) const { return offer(edition).offered; }
    int lowest_dimension(Edition edition) const { return offer(edition).lowest_dimension; }
    TOLMARK_API bool takes(Field field) const;
};

// Every operation, in the order of the operation prompt.
TOLMARK_API const std::vector<OperationInfo>& operation_table();

TOLMARK_API const OperationInfo& operation_info(Operation operation);

// The operation a typed text names exactly (case and blanks count), or nothing.
TOLMARK_API const OperationInfo* find_operation(std::string_view typed);

// The operations that take a field, in the table's order: the field table's third column,
// derived from each operation's inputs.
TOLMARK_API std::vector<Operation> operations_taking(Field field);

}  // namespace tolmark
