#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "frontends/program.h"
#include "values/calculator_state.h"

// Aborts with a message, so that the fuzzer records the input.
inline void fuzz_fail(const char* what, const std::string& output) {
    std::fprintf(stderr, "invariant broken: %s\n--- output ---\n%s\n", what, output.c_str());
    std::abort();
}

// Runs one whole program run on the given input text and returns what it printed.
inline std::string run_edition(const std::string& input, const char* version_type,
                               const char* version_dim) {
    std::istringstream in(input);
    std::ostringstream out;
    CalculatorState state;
    state.in = &in;
    state.out = &out;
    state.version_type = version_type;
    state.version_dim = version_dim;
    run_program(state);
    return out.str();
}

// No number the program writes may be infinite or undefined. Typed text is echoed back (trace
// lines, a refused memory line), so a word of the output that spells "inf" or "nan" is excused
// only when the input holds that same word; anything the program computed is not.
inline void check_no_inf_nan(const std::string& input, const std::string& output) {
    const std::string separators = " \t\r\n'[],";
    size_t start = output.find_first_not_of(separators);
    while (start != std::string::npos) {
        const size_t end = output.find_first_of(separators, start);
        const std::string word = output.substr(start, end - start);
        if ((word.find("inf") != std::string::npos || word.find("nan") != std::string::npos) &&
            input.find(word) == std::string::npos)
            fuzz_fail("output contains inf or nan", output);
        start = output.find_first_not_of(separators, end);
    }
}
