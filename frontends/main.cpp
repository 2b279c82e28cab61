#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>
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
// its name and the project's version (TOLMARK_EXECUTABLE, TOLMARK_VERSION): "Online" is the
// interactive edition, anything else the batch edition; "4" offers R4 as well.
constexpr Edition edition =
    std::string_view(TOLMARK_VERSION_TYPE) == "Online" ? Edition::interactive : Edition::batch;
constexpr int top_dimension = std::string_view(TOLMARK_VERSION_DIM) == "4" ? 4 : 3;

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    ExecutableInfo executable;
    executable.name = TOLMARK_EXECUTABLE;
    executable.version = TOLMARK_VERSION;
    executable.interactive = edition == Edition::interactive;
    executable.top_dimension = std::to_string(top_dimension);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status = handle_command_line(arguments, executable, std::cout, std::cerr))
        return *status;

    if (edition == Edition::batch && isatty(STDIN_FILENO) == 1)
        std::cerr << batch_terminal_notice(executable) << std::endl;
    run_program(edition, top_dimension, std::cin, std::cout);
    return 0;
}
