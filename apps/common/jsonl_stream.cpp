#include "common/jsonl_stream.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tolmark/jsonl.h"

namespace tolmark {

namespace {

using Clock = std::chrono::steady_clock;
using api::JsonlLine;
using api::max_jsonl_line_bytes;

// Lines read, answered and written together per worker, and the bytes of the lines a window
// holds at most: memory stays bounded by them, however long the lines.
constexpr std::size_t lines_per_worker = 2048;
constexpr std::size_t window_bytes = 32 * 1024 * 1024;

// Reads lines as std::getline does (a last line without its line break is a line), holding
// at most `buffer`'s size of one: the rest of a longer line is skipped.
class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in), buffer_(max_jsonl_line_bytes + 2) {}

    // False at the end of the input.
    bool next(JsonlLine& line) {
        if (!in_.good())
            return false;
        in_.getline(buffer_.data(), std::streamsize(buffer_.size()));
        std::streamsize taken = in_.gcount();
        if (in_.fail() && taken == 0)
            return false;  // nothing left
        bytes_read += std::uintmax_t(taken);
        // The line break, when read, is counted in gcount but not stored; the line may hold
        // NUL bytes, so its length is counted, not searched for.
        const bool stopped_early = in_.fail() || in_.eof();
        const size_t stored = size_t(taken) - (stopped_early ? 0 : 1);
        line.too_long = stored > max_jsonl_line_bytes;
        if (in_.fail() && !in_.eof()) {  // the buffer filled before the line ended
            in_.clear();
            in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            bytes_read += std::uintmax_t(in_.gcount());
            line.too_long = true;
        }
        if (line.too_long)
            line.text.clear();
        else
            line.text.assign(buffer_.data(), stored);
        return true;
    }

    std::uintmax_t bytes_read = 0;

  private:
    std::istream& in_;
    std::vector<char> buffer_;
};

// Fills `lines` with up to `capacity` lines and about window_bytes of text. Each line gets a
// string of its own size: strings kept from window to window would keep the room of the
// longest line they ever held.
std::size_t read_window(LineReader& reader, std::vector<JsonlLine>& lines, std::size_t capacity) {
    lines.clear();
    std::size_t bytes = 0;
    JsonlLine line;
    while (lines.size() < capacity && bytes < window_bytes && reader.next(line)) {
        bytes += line.text.size();
        lines.push_back(std::move(line));
        line = JsonlLine{};
    }
    return lines.size();
}

// One line of progress, rewritten in place: lines done, the rate, time elapsed and, for a
// file of known size, the time left.
class Progress {
  public:
    Progress(std::ostream* out, std::optional<std::uintmax_t> total)
        : out_(out), total_(total), start_(Clock::now()) {}

    void show(std::uint64_t done, std::uintmax_t bytes_read, bool last = false) {
        if (out_ == nullptr)
            return;
        const Clock::time_point now = Clock::now();
        if (!last && now - shown_ < std::chrono::milliseconds(250))
            return;
        shown_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        char text[160];
        int length = std::snprintf(text, sizeof text, "\r%llu lines, %.0f lines/s, %.1f s elapsed",
                                   static_cast<unsigned long long>(done),
                                   elapsed > 0 ? done / elapsed : 0.0, elapsed);
        if (total_ && *total_ > 0 && bytes_read > 0 && !last) {
            const double fraction = std::min(1.0, double(bytes_read) / double(*total_));
            length += std::snprintf(text + length, sizeof text - length, ", %.1f s left",
                                    elapsed / fraction - elapsed);
        }
        *out_ << std::string_view(text, length) << "\x1b[K" << (last ? "\n" : "") << std::flush;
    }

  private:
    std::ostream* out_;
    std::optional<std::uintmax_t> total_;
    Clock::time_point start_;
    Clock::time_point shown_{};
};

}  // namespace

JsonlOutcome stream_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options) {
    const unsigned threads =
        options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    Progress progress(options.progress, options.input_bytes);
    LineReader reader(in);
    std::vector<JsonlLine> lines;
    JsonlOutcome outcome;
    while (outcome.lines < options.line_limit) {
        const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(
            lines_per_worker * threads, options.line_limit - outcome.lines));
        if (read_window(reader, lines, capacity) == 0)
            break;
        const std::vector<api::JsonlAnswer> answers = api::answer_jsonl_lines(
            lines, options.first_line + outcome.lines, options.deadline, threads);
        for (const api::JsonlAnswer& answer : answers) {
            out << answer.text << '\n';
            outcome.all_answered = outcome.all_answered && answer.answered;
        }
        out.flush();
        outcome.lines += lines.size();
        progress.show(outcome.lines, reader.bytes_read);
        if (!out) {
            outcome.written = false;  // nothing more can be given; stop reading
            return outcome;
        }
    }
    progress.show(outcome.lines, reader.bytes_read, true);
    return outcome;
}

}  // namespace tolmark
