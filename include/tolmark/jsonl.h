#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/export.h"
#include "tolmark/limits.h"

namespace tolmark::api {

// JSON Lines: one request object per line in, one answer object per line out, in order. The
// front end reads the lines and writes the answers; these answer them.

// The longest line that is read as a request; a longer one is answered with an error.
inline constexpr std::size_t max_jsonl_line_bytes = limit(Limit::body_bytes);

// One input line as read: its text, or none when it was longer than max_jsonl_line_bytes (a
// reader skips such a line as it reads it, without holding it).
struct JsonlLine {
    std::string text;
    bool too_long = false;
};

// One answer line (without its line break), and whether its request was answered (a refusal
// is an answer; a malformed line or one not answered in time is not).
struct JsonlAnswer {
    std::string text;
    bool answered = false;
};

// One input line, numbered from 1, answered: the web API's answer object with `id` echoed, or
// {"line": N, "error": "...", "id": ...} for a line that is malformed (or not answered in
// time). `answered` tells which.
TOLMARK_API std::string answer_jsonl_line(std::string_view line, std::uint64_t number,
                                          std::chrono::milliseconds deadline, bool& answered);

// Answers `lines`, numbered from `first_number`, spread over `threads` threads (0: one per
// core), each with its own `deadline`. The answers are in the order of the lines.
TOLMARK_API std::vector<JsonlAnswer> answer_jsonl_lines(std::span<const JsonlLine> lines,
                                                        std::uint64_t first_number,
                                                        std::chrono::milliseconds deadline,
                                                        unsigned threads);

}  // namespace tolmark::api
