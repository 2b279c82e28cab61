#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "frontends/command_line.h"
#include "frontends/program.h"

#ifndef TOLMARK_VERSION_TYPE
#define TOLMARK_VERSION_TYPE "Online"
#endif
#ifndef TOLMARK_VERSION_DIM
#define TOLMARK_VERSION_DIM "3"
#endif

// The edition and the offered dimensions of this executable, fixed when it is built, as are
// its name and the project's version (TOLMARK_EXECUTABLE, TOLMARK_VERSION).
constexpr const char* version_type = TOLMARK_VERSION_TYPE;
constexpr const char* version_dim = TOLMARK_VERSION_DIM;

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    CalculatorState state;
    state.version_type = version_type;
    state.version_dim = version_dim;

    ExecutableInfo executable;
    executable.name = TOLMARK_EXECUTABLE;
    executable.version = TOLMARK_VERSION;
    executable.interactive = is_online(state);
    executable.top_dimension = state.version_dim == "3" ? "3" : "4";
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status = handle_command_line(arguments, executable, std::cout, std::cerr))
        return *status;

    if (!executable.interactive && isatty(STDIN_FILENO) == 1)
        std::cerr << batch_terminal_notice(executable) << std::endl;
    run_program(state);
    return 0;
}
