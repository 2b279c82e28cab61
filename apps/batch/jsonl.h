#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tolmark {

// The batch edition's streaming mode: JSON Lines in, one answer line out per input line, in
// input order.
struct JsonlOptions {
    unsigned threads = 0;  // 0: one per core
    std::chrono::milliseconds deadline{2000};  // per request, as the web API
    // Where progress goes (a terminal), or nothing for none.
    std::ostream* progress = nullptr;
    // The size of the input when it is a file, so that progress can tell the time left.
    std::optional<std::uintmax_t> input_bytes;
};

// One input line, numbered from 1, answered: the web API's answer object with `id` echoed, or
// {"line": N, "error": "...", "id": ...} for a line that is malformed (or not answered in
// time). `answered` tells which.
std::string answer_jsonl_line(std::string_view line, std::uint64_t number,
                              std::chrono::milliseconds deadline, bool& answered);

// Answers every line of `in` on `out`, a bounded window of lines at a time; exit status 0
// when every line was answered (refusals are answers), 1 when any was not.
int run_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options);

}  // namespace tolmark
