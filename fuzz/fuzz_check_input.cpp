// A line of any content through validation and term reading, in every dimension, under every
// operation, as the first input and as a later one.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "tolmark/check_input.h"
#include "tolmark/term.h"

using namespace tolmark;

namespace {
constexpr std::array<Operation, 12> operations = {
    Operation::add,          Operation::multiply,      Operation::divide,
    Operation::root,         Operation::dot,           Operation::cross,
    Operation::rotation,     Operation::rotication,    Operation::memory_add,
    Operation::memory_clear, Operation::memory_recall, Operation::flip_memory};

// The codes a refused line may carry: the checks of a line and nothing else.
bool known_refusal(RefusalCode code) {
    using enum RefusalCode;
    for (RefusalCode known :
         {stray_character, letter_beyond_dimension, misplaced_sign, missing_value,
          number_without_sign, root_of_several_terms, divide_by_zero}) {
        if (code == known)
            return true;
    }
    return false;
}

// Whatever a term says, its reading is a finite magnitude and, for an Opposite Value, one of
// the four components with one of the two signs.
void check_term(const Term& read) {
    if (!std::isfinite(read.magnitude) || read.magnitude < 0)
        __builtin_trap();
    if (!read.is_counter() && (read.component < 0 || read.component > 3 || !is_signed(read.sign)))
        __builtin_trap();
}

// Whether each character of an accepted line belongs to the notation: the characters of terms,
// the separators, a "-" only as the sign of an exponent ("e" after a digit or point, then a
// digit), and a carriage return only at the end. Anything else must be refused, never
// dropped or misread.
bool only_notation(std::string_view line) {
    const std::string_view allowed = "0123456789.eEvV^iIjJkK \t+,()";
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (allowed.find(c) != std::string_view::npos)
            continue;
        if (c == '\r' && i + 1 == line.size())
            continue;
        const bool exponent_sign = c == '-' && i >= 2 &&
                                   (line[i - 1] == 'e' || line[i - 1] == 'E') &&
                                   i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9';
        if (!exponent_sign)
            return false;
    }
    return true;
}

// Of an accepted line: only characters of the notation, no component beyond the dimension, and a
// Counter only where one may stand (the single first input of "*" and "/"; the memory operations
// read no terms).
void check_accepted(std::string_view line, const CheckedLine& checked, const LineContext& context) {
    if (checked.texts.empty())
        __builtin_trap();
    if (!only_notation(line))
        __builtin_trap();
    if (is_memory_operation(context.operation))
        return;
    const bool counter_allowed =
        (context.operation == Operation::multiply || context.operation == Operation::divide) &&
        context.first_input && checked.texts.size() == 1;
    for (const std::string& text : checked.texts) {
        if (text.empty())
            __builtin_trap();
        const auto term = read_term(text);
        if (!term)
            continue;
        if (term->is_counter() ? !counter_allowed : term->component >= context.dim)
            __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    // Nothing below the front ends prints: whatever reaches the standard streams is a fault.
    std::ostringstream printed;
    std::streambuf* const cout_buffer = std::cout.rdbuf(printed.rdbuf());
    std::streambuf* const cerr_buffer = std::cerr.rdbuf(printed.rdbuf());
    for (int dim = 1; dim <= 4; ++dim) {
        for (Operation operation : operations) {
            for (bool first_input : {true, false}) {
                const LineContext context{operation, dim, first_input};
                const CheckedLine checked = check_input(line, context);
                for (const std::string& text : checked.texts) {
                    if (const auto term = read_term(text))
                        check_term(*term);
                }
                if (checked.refusal) {
                    if (!known_refusal(checked.refusal->code))
                        __builtin_trap();
                } else {
                    check_accepted(line, checked, context);
                }
            }
        }
    }
    std::cout.rdbuf(cout_buffer);
    std::cerr.rdbuf(cerr_buffer);
    if (!printed.str().empty())
        __builtin_trap();
    return 0;
}
