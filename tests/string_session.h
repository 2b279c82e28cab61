#pragma once

#include <sstream>
#include <string>

#include "frontends/program.h"
#include "values/calculator_state.h"

// A whole run of the calculator on string streams: `input` is what is typed, `out` collects
// everything printed, and `state` is left as the run ended it.
struct StringSession {
    std::istringstream in;
    std::ostringstream out;
    CalculatorState state;

    explicit StringSession(const std::string& input, const std::string& version_dim = "3")
        : in(input) {
        state.in = &in;
        state.out = &out;
        state.version_dim = version_dim;
    }

    std::string run() {
        run_program(state);
        return out.str();
    }
};

// What one interactive run prints for the given typed lines.
inline std::string run_session(const std::string& input, const std::string& version_dim = "3") {
    return StringSession(input, version_dim).run();
}
