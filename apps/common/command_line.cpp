/*
 * Reads a program's arguments against its table of options and writes the usage, version and
 * refusal texts. handle_command_line walks the arguments once: find_option picks the table entry,
 * read_option gets the value, and the entry's taker checks it and stores it in the caller's
 * settings. Help and version requests are only noted on the way and answered after the walk, so a
 * refused argument anywhere comes before them. The usage is built from the same table, so an
 * option added there is both read and listed. The store_ takers hold references, so their targets
 * must outlive the table.
 */
#include "common/command_line.h"

#include <algorithm>
#include <cstdio>

namespace tolmark {

namespace {

std::string interactive_about(const ExecutableInfo& exe) {
    return exe.name + " is the interactive calculator for Zarn Numbers, dimensions R1 to R" +
           exe.top_dimension +
           ".\n"
           "Start it without arguments and answer its prompts: the dimension, then one\n"
           "operation after another with its inputs. ? shows the help, an empty answer\n"
           "repeats the previous entry, and X or Ctrl-D ends the run.\n";
}

std::string batch_about(const ExecutableInfo& exe) {
    // The example must stay at 11 lines: four filled ones, six empty ones for the fields that +
    // doesn't use, and the memory, 5^. Its doubled backslashes reach the reader as \n, for printf
    // to turn into line breaks.
    return exe.name +
           " is the batch edition of the calculator for Zarn Numbers\n(dimensions R1 to R" +
           exe.top_dimension +
           "). It reads one request of 11 lines from standard input\n"
           "(dimension, operation, Operator, Operand, expression, power, axis or point,\n"
           "value to rotate, degrees, previous result, memory; a line that the operation\n"
           "does not use is empty) and answers with one line on standard output:\n\n"
           "  $ printf '2\\n+\\n1^\\n2^\\n\\n\\n\\n\\n\\n\\n5^\\n' | " +
           exe.name + "\n  Result:  3^ Memory: 5^\n";
}

std::string web_about(const ExecutableInfo& exe) {
    return "Serves the Tolmark calculator (dimensions R1 to R" + exe.top_dimension +
           ") over HTTP: the page at /,\n"
           "and a JSON API that GET /api/v1/openapi.json describes in full:\n"
           "  POST /api/v1/calculate     one request of the batch edition, fields by name\n"
           "  POST /api/v1/evaluate      expressions, as tolmark -e evaluates them\n"
           "  GET  /api/v1/operations    the operations with their fields and help\n"
           "  GET  /api/v1/openapi.json  this API as an OpenAPI 3.1 document\n"
           "  GET  /api/v1/health        the status and the version\n"
           "Prints its address on the first line of standard output and one line per\n"
           "request on standard error. SIGTERM or SIGINT stops it after the requests in\n"
           "flight are answered.\n";
}

// -h and -V, which every executable takes, after its own options.
std::vector<CommandLineOption> every_option(const ExecutableInfo& exe) {
    // A copy used only for the list. The two added entries have empty takers, which would throw if
    // called; handle_command_line catches these options itself before it searches the table.
    std::vector<CommandLineOption> options = exe.options;
    options.push_back({"--help", 'h', "", "show this usage and exit", {}});
    options.push_back({"--version", 'V', "", "show the name and version and exit", {}});
    return options;
}

std::string spelled(const CommandLineOption& option) {
    // Four spaces take the place of "-h, " so that long names line up. The braces matter: with
    // parentheses the string would be the short name repeated as many times as the code of '-'.
    std::string text = option.short_name ? std::string{'-', option.short_name} + ", " : "    ";
    text += option.long_name;
    if (!option.value_name.empty())
        text += std::string(" ") + std::string(option.value_name);
    return text;
}

// The usage line, wrapped within 79 columns under the program's name.
std::string synopsis(const ExecutableInfo& exe) {
    std::vector<std::string> parts = {"[-h | -V]"};
    for (const CommandLineOption& option : exe.options) {
        std::string part = "[" + std::string(option.long_name);
        if (!option.value_name.empty())
            part += " " + std::string(option.value_name);
        parts.push_back(part + "]");
    }
    if (exe.edition == Edition::batch)
        parts.push_back("< REQUEST");
    // For a program named tolmark this is 7 + 7 + 1 = 15 spaces, which puts continued lines under
    // the first part.
    const std::string indent(std::string("Usage: ").size() + exe.name.size() + 1, ' ');
    std::string text;
    size_t column = indent.size();
    for (const std::string& part : parts) {
        // The 1 is the space before the part. At column 70 a part of 8 characters ends at 79 and
        // stays; one of 9 goes to the next line. The first part is never wrapped.
        if (!text.empty() && column + 1 + part.size() > 79) {
            text += "\n" + indent;
            column = indent.size();
        } else if (!text.empty()) {
            text += " ";
            ++column;
        }
        text += part;
        column += part.size();
    }
    return text;
}

std::string options_list(const ExecutableInfo& exe) {
    const std::vector<CommandLineOption> options = every_option(exe);
    // The widest spelling sets the help column. Since no name is wider, the subtraction below
    // can't wrap below zero, and at least two spaces follow each name.
    size_t width = 0;
    for (const CommandLineOption& option : options)
        width = std::max(width, spelled(option).size());
    std::string text = "Options:\n";
    for (const CommandLineOption& option : options) {
        const std::string name = spelled(option);
        text += "  " + name + std::string(width + 2 - name.size(), ' ') + std::string(option.help) +
                "\n";
    }
    return text;
}

std::string about(const ExecutableInfo& exe) {
    switch (exe.edition) {
        case Edition::console:
            return interactive_about(exe);
        case Edition::batch:
            return batch_about(exe);
        case Edition::web:
            return web_about(exe);
    }
    // Reached only by a value outside the cases above. Without a default case, a compiler can warn
    // when a new edition has no text here.
    return "";
}

std::string usage(const ExecutableInfo& exe) {
    return "Usage: " + exe.name + " " + synopsis(exe) + "\n\n" + about(exe) + "\n" +
           options_list(exe) + "\nThe manual: man " + exe.name +
           "\nFeedback: feedback@tolmark.example\n";
}

// The argument as it may be shown on a terminal: control characters and bytes outside ASCII
// written as \xNN, so that a stray escape sequence is seen and not obeyed; long ones cut.
std::string shown(const std::string& argument) {
    constexpr size_t longest = 60;
    std::string text;
    for (size_t i = 0; i < argument.size() && i < longest; ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative and print as FFFFFFC3, which
        // doesn't fit the buffer. As unsigned it gives \xC3, four characters and the terminating
        // NUL.
        const auto byte = static_cast<unsigned char>(argument[i]);
        if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            text += escaped;
        } else {
            text += argument[i];
        }
    }
    // The limit counts bytes of the argument, not of the result: 60 escaped bytes give 240
    // characters.
    if (argument.size() > longest)
        text += "...";
    return text;
}

// What the walk over the arguments found to print; run means neither help nor version.
enum class Asked { run, help, version };

std::string refusal_line(const ExecutableInfo& exe, const std::string& words) {
    return exe.name + ": " + words + "; try '" + exe.name + " --help'\n";
}

// The pointer given back points into the executable's own table and is valid only while that stays
// unchanged; null means no match.
const CommandLineOption* find_option(const ExecutableInfo& exe, std::string_view argument) {
    for (const CommandLineOption& option : exe.options) {
        // An option with a value may have it attached, as in -e2^, but a flag must stand alone:
        // with a flag -q, -qx doesn't match.
        const bool short_match = option.short_name != 0 && argument.size() >= 2 &&
                                 argument[0] == '-' && argument[1] == option.short_name &&
                                 (argument.size() == 2 || !option.value_name.empty());
        if (argument == option.long_name || short_match)
            return &option;
        // The '=' must follow the name directly, so --port=80 matches --port and --ports doesn't.
        // Flags match here too, which lets read_option say that they take no value.
        if (!option.long_name.empty() && argument.starts_with(option.long_name) &&
            argument.size() > option.long_name.size() && argument[option.long_name.size()] == '=')
            return &option;
    }
    return nullptr;
}

// The value written in the argument itself: "--port=80", "-e2^"; nothing when it stands alone.
std::optional<std::string> inline_value(const CommandLineOption& option,
                                        const std::string& argument) {
    // The argument must already have matched this option, so a length of two means a bare short
    // form such as -e.
    if (argument == option.long_name || argument.size() == 2)
        return std::nullopt;
    // For --port=80 the cut is after 7 characters and gives 80. With --port= the value is empty
    // but present, so the next argument isn't used in its place.
    return argument.starts_with("--") ? argument.substr(option.long_name.size() + 1)
                                      : argument.substr(2);
}

// Reads one of the executable's own options at `arguments[i]`, and its value, which may be the
// next argument; gives the words of a refusal.
std::optional<std::string> read_option(const CommandLineOption& option,
                                       const std::vector<std::string>& arguments, size_t& i) {
    // Refusals use the long name even when the short one was typed.
    const std::string name(option.long_name);
    std::optional<std::string> value = inline_value(option, arguments[i]);
    if (option.value_name.empty()) {
        if (value)
            return name + " takes no value";
        return option.take("");
    }
    if (!value) {
        if (i + 1 == arguments.size())
            return name + " needs a value";
        // Moves the caller's index as well, so its loop doesn't read the value as an argument of
        // its own. The value is taken whatever it looks like, which is how "--input -" works.
        value = arguments[++i];
    }
    if (auto refused = option.take(*value))
        return name + " " + *refused;
    return std::nullopt;
}

std::string unknown(const std::string& argument) {
    // A lone "-" counts as an argument, not an option.
    const bool option = argument.size() > 1 && argument[0] == '-';
    return std::string(option ? "unknown option" : "unexpected argument") + " '" + shown(argument) +
           "'";
}

}  // namespace

// Accepts any text, the empty one included; given twice, an option keeps its last value.
OptionTaker store_text(std::string& target) {
    return [&target](const std::string& value) -> std::optional<std::string> {
        target = value;
        return std::nullopt;
    };
}

OptionTaker store_flag(bool& target) {
    return [&target](const std::string&) -> std::optional<std::string> {
        target = true;
        return std::nullopt;
    };
}

OptionTaker store_whole_number(unsigned long& target, unsigned long lowest, unsigned long highest) {
    return [&target, lowest, highest](const std::string& value) -> std::optional<std::string> {
        // Nine digits at most, so stoul can't overflow: 999999999 fits even a 32-bit unsigned
        // long. The digit check also refuses signs and leading spaces, which stoul would accept.
        const bool digits = !value.empty() && value.size() <= 9 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        const unsigned long number = digits ? std::stoul(value) : 0;
        // Bad text is tested for by itself, because its number is 0 and that may lie within the
        // range.
        if (!digits || number < lowest || number > highest)
            return "takes a number from " + std::to_string(lowest) + " to " +
                   std::to_string(highest);
        // Reached only by an accepted value, so a refusal leaves the target as it was.
        target = number;
        return std::nullopt;
    };
}

std::optional<int> handle_command_line(const std::vector<std::string>& arguments,
                                       const ExecutableInfo& executable, std::ostream& out,
                                       std::ostream& err) {
    Asked asked = Asked::run;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<std::string> refused;
        if (argument == "-h" || argument == "--help" || argument == "-V" ||
            argument == "--version") {
            // The first request wins: -V -h prints the version. The walk goes on, so later
            // arguments are still checked.
            if (asked == Asked::run)
                asked = argument == "-h" || argument == "--help" ? Asked::help : Asked::version;
        } else if (const CommandLineOption* option = find_option(executable, argument)) {
            refused = read_option(*option, arguments, i);
        } else {
            refused = unknown(argument);
        }
        // The first refusal ends the walk, but options before it have already stored their values.
        if (refused) {
            err << refusal_line(executable, *refused);
            err.flush();
            return 2;
        }
    }
    if (asked == Asked::run)
        return std::nullopt;
    if (asked == Asked::help)
        out << usage(executable);
    else
        out << executable.name << ' ' << executable.version << '\n';
    out.flush();
    // The flush comes first so that a failed write, such as to a full disk, shows in the stream's
    // state and gives status 1.
    return out ? 0 : 1;
}

std::string batch_terminal_notice(const ExecutableInfo& executable) {
    return executable.name + ": reading an 11-line request from standard input (see '" +
           executable.name + " --help')";
}

}  // namespace tolmark
