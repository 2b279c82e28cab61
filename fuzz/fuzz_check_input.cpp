// A line of any content through validation and term reading, in every dimension, under every
// operation, with both operator flags.
#include <array>
#include <cmath>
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

// Whatever a term says, its reading is a finite magnitude and, for an Opposite Value, one of
// the four components with one of the two signs.
void check_term(const Term& read) {
    if (!std::isfinite(read.magnitude) || read.magnitude < 0)
        __builtin_trap();
    if (read.component) {
        if (*read.component < 0 || *read.component > 3)
            __builtin_trap();
        if (read.status == "Good" && read.sign != "^" && read.sign != "v")
            __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    for (const char* version_type : {"Online", "Batch"}) {
        for (const char* dim : {"1", "2", "3", "4"}) {
            for (const char* operation : operations) {
                for (const char* flag : {"y", "n"}) {
                    std::ostringstream out;
                    CalculatorState state;
                    state.out = &out;
                    state.version_type = version_type;
                    state.dim = dim;
                    state.operation = operation;
                    const CheckedInput checked = check_input(state, line, flag);
                    for (const std::string& term : checked.terms)
                        check_term(clean_one_term(term));
                    // Only the interactive edition prints, and only a refusal.
                    const bool may_print = checked.status == "Bad" && is_online(state);
                    if (!may_print && !out.str().empty())
                        __builtin_trap();
                }
            }
        }
    }
    return 0;
}
