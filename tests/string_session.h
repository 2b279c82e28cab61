#pragma once

#include <sstream>
#include <string>

#include "batch/batch.h"
#include "console/program.h"

// What one interactive run prints for the given typed lines; `top_dimension` is the highest
// dimension offered (3, or 4 for R4).
inline std::string run_session(const std::string& input, int top_dimension = 3) {
    std::istringstream in(input);
    std::ostringstream out;
    tolmark::run_console_program(top_dimension, in, out);
    return out.str();
}

// What one batch run prints for the given request lines.
inline std::string run_batch_session(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    tolmark::run_batch(in, out);
    return out.str();
}
