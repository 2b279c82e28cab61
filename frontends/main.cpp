#include <iostream>

#include "frontends/program.h"

#ifndef TOLMARK_VERSION_TYPE
#define TOLMARK_VERSION_TYPE "Online"
#endif
#ifndef TOLMARK_VERSION_DIM
#define TOLMARK_VERSION_DIM "3"
#endif

// The edition and the offered dimensions of this executable, fixed when it is built.
constexpr const char* version_type = TOLMARK_VERSION_TYPE;
constexpr const char* version_dim = TOLMARK_VERSION_DIM;

int main() {
    std::ios::sync_with_stdio(false);
    CalculatorState state;
    state.version_type = version_type;
    state.version_dim = version_dim;
    run_program(state);
    return 0;
}
