// A line of any content through validation and term reading, in every dimension, under every
// operation, with both operator flags.
#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "values/calculator_state.h"
#include "values/check_input.h"
#include "values/term.h"

namespace {
const std::array<const char*, 12> operations = {
    "+", "*", "/", "Root", "Dot", "Cross", "Rotation", "Rotication", "M+", "Mc", "FlipM", "Mr"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::ostringstream out;
    for (const char* dim : {"1", "2", "3", "4"}) {
        for (const char* operation : operations) {
            for (const char* flag : {"y", "n"}) {
                CalculatorState state;
                state.out = &out;
                state.dim = dim;
                state.operation = operation;
                state.version_type = "Batch";
                const CheckedInput checked = check_input(state, line, flag);
                for (const std::string& term : checked.terms) {
                    const Term read = clean_one_term(term);
                    if (read.component && (*read.component < 0 || *read.component > 3))
                        __builtin_trap();
                    if (read.magnitude < 0)
                        __builtin_trap();
                }
            }
        }
    }
    return 0;
}
