#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tolmark/export.h"
#include "tolmark/limits.h"

namespace tolmark::api {

// The batch edition's streaming mode: JSON Lines in, one answer line out per input line, in
// input order.
struct JsonlOptions {
    unsigned threads = 0;  // 0: one per core
    std::chrono::milliseconds deadline{limit(Limit::deadline_ms)};  // per request, as the API
    // Where progress goes (a terminal), or nothing for none.
    std::ostream* progress = nullptr;
    // The size of the input when it is a file, so that progress can tell the time left.
    std::optional<std::uintmax_t> input_bytes;
    // The number of the first line read (a part of a larger file), and how many lines to read
    // at most.
    std::uint64_t first_line = 1;
    std::uint64_t line_limit = UINT64_MAX;
};

// How a run went: lines answered, whether every one was, whether all were written (a run
// stops at the first write that fails).
struct JsonlOutcome {
    std::uint64_t lines = 0;
    bool all_answered = true;
    bool written = true;
    // 0 when every line was answered and written, 1 otherwise.
    int exit_status() const { return all_answered && written ? 0 : 1; }
};

// One input line, numbered from 1, answered: the web API's answer object with `id` echoed, or
// {"line": N, "error": "...", "id": ...} for a line that is malformed (or not answered in
// time). `answered` tells which.
TOLMARK_API std::string answer_jsonl_line(std::string_view line, std::uint64_t number,
                              std::chrono::milliseconds deadline, bool& answered);

// Answers every line of `in` on `out`, a bounded window of lines at a time (a line longer than
// a request may be is skipped as it is read, whatever its length).
TOLMARK_API JsonlOutcome answer_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options);
// The same, as an exit status: 0 when every line was answered (refusals are answers) and
// written, 1 otherwise.
TOLMARK_API int run_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options);

}  // namespace tolmark::api
