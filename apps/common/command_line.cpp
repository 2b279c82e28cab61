#include "common/command_line.h"

#include <cstdio>

namespace tolmark {

namespace {

std::string interactive_usage(const ExecutableInfo& exe) {
    return "Usage: " + exe.name + " [-h | -V]\n\n" + exe.name +
           " is the interactive calculator for Zarn Numbers, dimensions R1 to R" +
           exe.top_dimension +
           ".\n"
           "Start it without arguments and answer its prompts: the dimension, then one\n"
           "operation after another with its inputs. ? shows the help, an empty answer\n"
           "repeats the previous entry, and X or Ctrl-D ends the run.\n";
}

std::string batch_usage(const ExecutableInfo& exe) {
    return "Usage: " + exe.name + " [-h | -V] < REQUEST\n\n" + exe.name +
           " is the batch edition of the calculator for Zarn Numbers\n(dimensions R1 to R" +
           exe.top_dimension +
           "). It reads one request of 11 lines from standard input\n"
           "(dimension, operation, Operator, Operand, expression, power, axis or point,\n"
           "value to rotate, degrees, previous result, memory; a line that the operation\n"
           "does not use is empty) and answers with one line on standard output:\n\n"
           "  $ printf '2\\n+\\n1^\\n2^\\n\\n\\n\\n\\n\\n\\n5^\\n' | " +
           exe.name + "\n  Result:  3^ Memory: 5^\n";
}

std::string usage(const ExecutableInfo& exe) {
    return (exe.interactive ? interactive_usage(exe) : batch_usage(exe)) +
           "\n"
           "Options:\n"
           "  -h, --help     show this usage and exit\n"
           "  -V, --version  show the name and version and exit\n"
           "\n"
           "The manual: man tolmark\n"
           "Feedback: feedback@tolmark.example\n";
}

// The argument as it may be shown on a terminal: control characters and bytes outside ASCII
// written as \xNN, so that a stray escape sequence is seen and not obeyed; long ones cut.
std::string shown(const std::string& argument) {
    constexpr size_t longest = 60;
    std::string text;
    for (size_t i = 0; i < argument.size() && i < longest; ++i) {
        const auto byte = static_cast<unsigned char>(argument[i]);
        if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            text += escaped;
        } else {
            text += argument[i];
        }
    }
    if (argument.size() > longest)
        text += "...";
    return text;
}

bool is_help(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

bool is_version(const std::string& argument) {
    return argument == "-V" || argument == "--version";
}

}  // namespace

std::optional<int> handle_command_line(const std::vector<std::string>& arguments,
                                       const ExecutableInfo& executable, std::ostream& out,
                                       std::ostream& err) {
    for (const std::string& argument : arguments) {
        if (is_help(argument) || is_version(argument))
            continue;
        const bool option = argument.size() > 1 && argument[0] == '-';
        err << executable.name << ": " << (option ? "unknown option" : "unexpected argument")
            << " '" << shown(argument) << "'; try '" << executable.name << " --help'\n";
        err.flush();
        return 2;
    }
    if (arguments.empty())
        return std::nullopt;
    if (is_help(arguments.front()))
        out << usage(executable);
    else
        out << executable.name << ' ' << executable.version << '\n';
    out.flush();
    return out ? 0 : 1;
}

std::string batch_terminal_notice(const ExecutableInfo& executable) {
    return executable.name + ": reading an 11-line request from standard input (see '" +
           executable.name + " --help')";
}

}  // namespace tolmark
