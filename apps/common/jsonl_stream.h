#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>

#include "tolmark/limits.h"

namespace tolmark {

// Streaming JSON Lines (tolmark-batch --jsonl, and Python's bulk runs): reads a window of
// lines at a time, has them answered, writes the answer lines in input order.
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
    // 0 when every line was answered (refusals are answers) and written, 1 otherwise.
    int exit_status() const { return all_answered && written ? 0 : 1; }
};

// Answers every line of `in` on `out`. Memory stays bounded however long the lines: a line
// longer than a request may be is skipped as it is read.
JsonlOutcome stream_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options);

}  // namespace tolmark
