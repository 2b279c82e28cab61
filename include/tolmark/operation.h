#pragma once

namespace tolmark {

// The operations of the calculator. Their names, aliases, inputs and dimensions are in the
// operation table (tolmark/operations.h); input checks that depend on the operation
// take it as this enum.
enum class Operation {
    add,
    multiply,
    divide,
    root,
    dot,
    cross,
    rotation,
    rotication,
    memory_add,
    memory_clear,
    memory_recall,
    flip_memory,
};

constexpr bool is_memory_operation(Operation op) {
    return op == Operation::memory_add || op == Operation::memory_clear ||
           op == Operation::memory_recall || op == Operation::flip_memory;
}

constexpr bool is_rotation(Operation op) {
    return op == Operation::rotation || op == Operation::rotication;
}

}  // namespace tolmark
