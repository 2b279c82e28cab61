#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/edition.h"

namespace tolmark {

// Takes an option's value (empty for a flag). Gives nothing when it is accepted, or the words
// of the refusal that follow the option's name ("takes a number from 0 to 65535").
using OptionTaker = std::function<std::optional<std::string>(const std::string& value)>;

// One option of an executable besides -h/--help and -V/--version: one line of its table.
struct CommandLineOption {
    std::string_view long_name;   // "--port"
    char short_name = 0;          // 'e' for -e; 0 for none
    std::string_view value_name;  // "PORT" when the option takes a value; empty for a flag
    std::string_view help;        // its line in the usage
    OptionTaker take;
};

// What an executable tells about itself on its command line.
struct ExecutableInfo {
    std::string name;     // as installed: tolmark, tolmark-r4, tolmark-batch, tolmark-web
    std::string version;  // the project's version
    Edition edition = Edition::console;
    std::string top_dimension = "3";  // highest dimension offered
    std::vector<CommandLineOption> options;
};

// Takers for the usual kinds of value.
OptionTaker store_text(std::string& target);
OptionTaker store_flag(bool& target);
OptionTaker store_whole_number(unsigned long& target, unsigned long lowest, unsigned long highest);

// Reads the arguments that follow the program name. -h or --help prints the usage and -V or
// --version the name and version, both on `out`, exit status 0 (1 when `out` cannot be
// written); the executable's own options are handed to their takers; any other argument, or a
// value refused, prints one line on `err`, exit status 2. Returns the exit status when the
// program is to stop there, nothing when it is to run.
std::optional<int> handle_command_line(const std::vector<std::string>& arguments,
                                       const ExecutableInfo& executable, std::ostream& out,
                                       std::ostream& err);

// The line the batch edition writes on standard error when standard input is a terminal: a
// person who started it by hand learns what it waits for.
std::string batch_terminal_notice(const ExecutableInfo& executable);

}  // namespace tolmark
