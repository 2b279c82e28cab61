/*
 * Chooses the handler for a run by comparing the state's operation text exactly with fixed names.
 * The two functions share no name, so each operation belongs to one of them. A name that matches
 * no branch falls through and leaves the state untouched.
 */
#include "operations/dispatch.h"

#include "operations/add.h"
#include "operations/divide.h"
#include "operations/memory.h"
#include "operations/multiply.h"
#include "operations/products.h"
#include "operations/roots.h"
#include "operations/rotation.h"

void perform_operation(CalculatorState& state) {
    const std::string& op = state.operation;
    if (op == "+") {
        add_values(state);
    } else if (op == "*") {
        multiply(state);
    } else if (op == "/") {
        divide(state);
    } else if (op == "Root") {
        take_roots(state);
    }
}

void perform_more_operations(CalculatorState& state) {
    const std::string& op = state.operation;
    if (op == "Dot") {
        dot_product(state);
    } else if (op == "Cross") {
        cross_product(state);
    } else if (op == "Rotation" || op == "Rotication") {
        rotate(state);
    } else if (op == "M+" || op == "Mc" || op == "Mr" || op == "FlipM") {
        memory_operation(state);
    }
}
