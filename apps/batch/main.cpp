// tolmark-batch: one request of eleven lines on standard input, one answer line; or, with
// --jsonl, one JSON request per line.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/jsonl.h"
#include "common/command_line.h"

namespace {

// The streaming mode's options; nothing when they are not right (told on stderr).
struct JsonlRun {
    tolmark::JsonlOptions options;
    std::string input;  // empty: standard input
    bool quiet = false;
};

bool whole_number(const std::string& text, unsigned long largest, unsigned long& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoul(text);
    return value >= 1 && value <= largest;
}

std::optional<JsonlRun> read_jsonl_options(const std::vector<std::string>& arguments) {
    JsonlRun run;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool has_value = i + 1 < arguments.size();
        unsigned long number = 0;
        if (argument == "--jsonl") {
        } else if (argument == "--quiet") {
            run.quiet = true;
        } else if (argument == "--input" && has_value) {
            run.input = arguments[++i];
        } else if (argument == "--threads" && has_value && whole_number(arguments[i + 1], 256, number)) {
            run.options.threads = static_cast<unsigned>(number);
            ++i;
        } else if (argument == "--deadline" && has_value &&
                   whole_number(arguments[i + 1], 3600000, number)) {
            run.options.deadline = std::chrono::milliseconds(number);
            ++i;
        } else {
            std::cerr << "tolmark-batch: bad option '" << argument << "'; try 'tolmark-batch --help'\n";
            return std::nullopt;
        }
    }
    return run;
}

int run_jsonl_mode(const std::vector<std::string>& arguments) {
    std::optional<JsonlRun> run = read_jsonl_options(arguments);
    if (!run)
        return 2;
    std::ifstream file;
    std::istream* in = &std::cin;
    int descriptor = STDIN_FILENO;
    if (!run->input.empty() && run->input != "-") {
        file.open(run->input, std::ios::binary);
        if (!file) {
            std::cerr << "tolmark-batch: cannot read '" << run->input << "'\n";
            return 2;
        }
        in = &file;
        descriptor = -1;
    }
    struct stat status {};
    const bool known = descriptor >= 0 ? fstat(descriptor, &status) == 0
                                       : stat(run->input.c_str(), &status) == 0;
    if (known && S_ISREG(status.st_mode))
        run->options.input_bytes = static_cast<std::uintmax_t>(status.st_size);
    // Progress is for a person watching: never written into a pipe or a log.
    if (!run->quiet && isatty(STDERR_FILENO) == 1)
        run->options.progress = &std::cerr;
    return tolmark::run_jsonl(*in, std::cout, run->options);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    tolmark::ExecutableInfo executable;
    executable.name = TOLMARK_EXECUTABLE;
    executable.version = TOLMARK_VERSION;
    executable.interactive = false;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--jsonl") != arguments.end())
        return run_jsonl_mode(arguments);
    if (const auto status =
            tolmark::handle_command_line(arguments, executable, std::cout, std::cerr))
        return *status;
    // A person who started it by hand learns what it waits for.
    if (isatty(STDIN_FILENO) == 1)
        std::cerr << tolmark::batch_terminal_notice(executable) << std::endl;
    tolmark::run_batch(std::cin, std::cout);
    return 0;
}
