// tolmark-batch: one request of eleven lines on standard input, one answer line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "common/command_line.h"
#include "tolmark/version.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    tolmark::ExecutableInfo executable;
    executable.name = TOLMARK_EXECUTABLE;
    executable.version = tolmark::version;
    executable.edition = tolmark::Edition::batch;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status =
            tolmark::handle_command_line(arguments, executable, std::cout, std::cerr))
        return *status;
    // A person who started it by hand learns what it waits for.
    if (isatty(STDIN_FILENO) == 1)
        std::cerr << tolmark::batch_terminal_notice(executable) << std::endl;
    tolmark::run_batch(std::cin, std::cout);
    return 0;
}
