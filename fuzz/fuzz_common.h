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

// No number the program writes may be infinite or undefined. Text the user typed is echoed
// back, so the check only applies when the input itself does not spell those words.
inline void check_no_inf_nan(const std::string& input, const std::string& output) {
    if (input.find("inf") != std::string::npos || input.find("nan") != std::string::npos)
        return;
    if (output.find("inf") != std::string::npos)
        fuzz_fail("output contains inf", output);
    if (output.find("nan") != std::string::npos)
        fuzz_fail("output contains nan", output);
}
