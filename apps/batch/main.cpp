// tolmark-batch: one request of eleven lines on standard input, one answer line; or, with
// --jsonl, one JSON request per line, one JSON answer per line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "common/jsonl_stream.h"
#include "tolmark/limits.h"
#include "common/command_line.h"
#include "tolmark/version.h"

namespace {

// The streaming mode's settings as the command line gives them.
struct JsonlSettings {
    bool on = false;
    std::string input;  // empty or "-": standard input
    unsigned long threads = 0;
    unsigned long deadline_ms = tolmark::limit(tolmark::Limit::deadline_ms);
    bool quiet = false;
    bool changed = false;  // any option of the streaming mode given
};

tolmark::OptionTaker noted(tolmark::OptionTaker take, bool& changed) {
    return [take, &changed](const std::string& value) {
        changed = true;
        return take(value);
    };
}

tolmark::ExecutableInfo batch_executable(JsonlSettings& jsonl) {
    using namespace tolmark;
    ExecutableInfo executable;
    executable.name = TOLMARK_EXECUTABLE;
    executable.version = version;
    executable.edition = Edition::batch;
    executable.options = {
        {"--jsonl", 0, "", "read JSON Lines requests, answer each with a JSON line",
         store_flag(jsonl.on)},
        {"--input", 0, "FILE", "with --jsonl: read FILE instead of standard input",
         noted(store_text(jsonl.input), jsonl.changed)},
        {"--threads", 0, "N", "with --jsonl: worker threads (default: one per core)",
         noted(store_whole_number(jsonl.threads, 1, 256), jsonl.changed)},
        {"--deadline", 0, "MS", "with --jsonl: time limit per request (default 2000)",
         noted(store_whole_number(jsonl.deadline_ms, 1, 3600000), jsonl.changed)},
        {"--quiet", 0, "", "with --jsonl: no progress on a terminal",
         noted(store_flag(jsonl.quiet), jsonl.changed)},
    };
    return executable;
}

// Why the input cannot be read as lines, or nothing. A directory opens as a file but gives
// no bytes, which would read as an empty input.
std::optional<std::string> unreadable(int open_error, const struct stat* status) {
    if (open_error != 0)
        return std::string(std::strerror(open_error));
    if (status != nullptr && S_ISDIR(status->st_mode))
        return std::string(std::strerror(EISDIR));
    return std::nullopt;
}

int run_jsonl_mode(const JsonlSettings& settings) {
    tolmark::JsonlOptions options;
    options.threads = static_cast<unsigned>(settings.threads);
    options.deadline = std::chrono::milliseconds(settings.deadline_ms);
    std::ifstream file;
    std::istream* in = &std::cin;
    struct stat status {};
    bool sized = false;
    const bool from_file = !settings.input.empty() && settings.input != "-";
    int open_error = 0;
    if (from_file) {
        errno = 0;
        file.open(settings.input, std::ios::binary);
        if (!file.is_open())
            open_error = errno != 0 ? errno : ENOENT;
        in = &file;
        sized = stat(settings.input.c_str(), &status) == 0;
    } else {
        sized = fstat(STDIN_FILENO, &status) == 0;
    }
    if (const auto reason = unreadable(open_error, sized ? &status : nullptr)) {
        const std::string name = from_file ? "'" + settings.input + "'" : "standard input";
        std::cerr << "tolmark-batch: cannot read " << name << ": " << *reason << "\n";
        return 2;
    }
    if (sized && S_ISREG(status.st_mode))
        options.input_bytes = static_cast<std::uintmax_t>(status.st_size);
    // Progress is for a person watching: never written into a pipe or a log.
    if (!settings.quiet && isatty(STDERR_FILENO) == 1)
        options.progress = &std::cerr;
    errno = 0;
    const tolmark::JsonlOutcome outcome = tolmark::stream_jsonl(*in, std::cout, options);
    if (!outcome.written) {
        const int error = errno;
        std::cerr << "tolmark-batch: cannot write the answers"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
                  << "\n";
    }
    return outcome.exit_status();
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    JsonlSettings jsonl;
    const tolmark::ExecutableInfo executable = batch_executable(jsonl);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status =
            tolmark::handle_command_line(arguments, executable, std::cout, std::cerr))
        return *status;
    if (jsonl.on)
        return run_jsonl_mode(jsonl);
    if (jsonl.changed) {
        std::cerr << "tolmark-batch: --input, --threads, --deadline and --quiet go with --jsonl; "
                     "try 'tolmark-batch --help'\n";
        return 2;
    }
    // A person who started it by hand learns what it waits for.
    if (isatty(STDIN_FILENO) == 1)
        std::cerr << tolmark::batch_terminal_notice(executable) << std::endl;
    tolmark::run_batch(std::cin, std::cout);
    return 0;
}
