// tolmark and tolmark-r4: the interactive dialogue.
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "console/expressions.h"
#include "console/program.h"
#include "tolmark/version.h"

#ifndef TOLMARK_VERSION_DIM
#define TOLMARK_VERSION_DIM 3
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // The highest dimension offered is fixed when the executable is built: 3, or 4 for R4.
    constexpr int top_dimension = TOLMARK_VERSION_DIM == 4 ? 4 : 3;
    tolmark::ExecutableInfo executable;
    executable.name = TOLMARK_EXECUTABLE;
    executable.version = tolmark::version;
    executable.edition = tolmark::Edition::console;
    executable.top_dimension = std::to_string(top_dimension);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    tolmark::ExpressionRun expressions;
    expressions.dimension = top_dimension;  // -e, -f and -x work in the edition's own R3 or R4
    executable.options = tolmark::expression_options(expressions);
    if (const auto status =
            tolmark::handle_command_line(arguments, executable, std::cout, std::cerr))
        return *status;
    if (tolmark::asks_for_expressions(expressions))
        return tolmark::run_expression_options(expressions, executable.name, std::cin, std::cout,
                                               std::cerr);
    tolmark::run_console_program(top_dimension, std::cin, std::cout);
    return 0;
}
