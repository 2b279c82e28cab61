#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tolmark {

// What an executable tells about itself on its command line.
struct ExecutableInfo {
    std::string name;     // as installed: tolmark, tolmark-r4, tolmark-batch
    std::string version;  // the project's version, such as 2.0
    bool interactive = true;
    std::string top_dimension = "3";  // highest dimension offered
};

// Reads the arguments that follow the program name. -h or --help prints the usage and -V or
// --version the name and version, both on `out`, exit status 0 (1 when `out` cannot be
// written); any other argument prints one line on `err`, exit status 2. Returns the exit
// status when the program is to stop there, nothing when it is to run.
std::optional<int> handle_command_line(const std::vector<std::string>& arguments,
                                       const ExecutableInfo& executable, std::ostream& out,
                                       std::ostream& err);

// The line the batch edition writes on standard error when standard input is a terminal: a
// person who started it by hand learns what it waits for.
std::string batch_terminal_notice(const ExecutableInfo& executable);

}  // namespace tolmark
