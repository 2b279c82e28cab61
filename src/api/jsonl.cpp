// JSON Lines: one request object per line in, one answer object per line out, in order.
#include "tolmark/jsonl.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "tolmark/api.h"
#include "tolmark/api_json.h"
#include "tolmark/limits.h"

namespace tolmark::api {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t max_body_bytes = limit(Limit::body_bytes);

// Lines read, answered and written together per worker, and the bytes of the lines a window
// holds at most: memory stays bounded by them, however long the lines.
constexpr std::size_t lines_per_worker = 2048;
constexpr std::size_t window_bytes = 32 * 1024 * 1024;

// `id_text` is the id's JSON text, or empty when there is none to echo.
std::string error_line(std::uint64_t number, std::string_view error, std::string_view id_text) {
    std::string line = dump(Json{{"line", number}, {"error", error}});
    if (!id_text.empty()) {
        line.pop_back();
        line.append(",\"id\":").append(id_text).append("}");
    }
    return line;
}

std::string too_long_error(std::uint64_t number) {
    return error_line(number, "the line is longer than " + std::to_string(max_body_bytes) + " bytes",
                      {});
}

// ---- The id as written --------------------------------------------------------------------
// An id is echoed as its own JSON text, so that a number no double holds exactly
// (18446744073709551616, 0.10000000000000000001) comes back as it was sent. These scan a text
// that has already been read as valid JSON.

bool is_json_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skip_blanks(std::string_view text, size_t at) {
    while (at < text.size() && is_json_blank(text[at]))
        ++at;
    return at;
}

// `at` is the opening quote; returns the place after the closing one.
size_t skip_string(std::string_view text, size_t at) {
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\')
            ++at;
    }
    return at + 1;
}

// `at` is the first byte of a value; returns the place after it. Counts brackets rather than
// recursing, so that an id nested thousands deep costs no stack.
size_t skip_value(std::string_view text, size_t at) {
    size_t depth = 0;
    do {
        const char c = text[at];
        if (c == '"') {
            at = skip_string(text, at);
        } else if (c == '{' || c == '[') {
            ++depth;
            ++at;
        } else if (c == '}' || c == ']') {
            --depth;
            ++at;
        } else if (c == ',' || c == ':' || is_json_blank(c)) {
            ++at;
        } else {  // a number, true, false or null
            while (at < text.size() && !is_json_blank(text[at]) &&
                   std::string_view(",:]}").find(text[at]) == std::string_view::npos)
                ++at;
        }
    } while (depth > 0 && at < text.size());
    return at;
}

// The value's text without the blanks between its tokens: a line of its own, as an answer is.
std::string compact(std::string_view value) {
    std::string out;
    for (size_t at = 0; at < value.size();) {
        if (value[at] == '"') {
            const size_t end = skip_string(value, at);
            out.append(value.substr(at, end - at));
            at = end;
        } else {
            if (!is_json_blank(value[at]))
                out += value[at];
            ++at;
        }
    }
    return out;
}

// The text of the top-level member "id" of a valid JSON object text; of several, the last, as
// the parser keeps the last. Empty when there is none.
std::string id_text(std::string_view line) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    size_t at = line.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
    at = skip_blanks(line, at) + 1;  // past the '{'
    std::string_view found;
    while (true) {
        at = skip_blanks(line, at);
        if (at >= line.size() || line[at] != '"')
            break;
        const size_t key_end = skip_string(line, at);
        const std::string_view key = line.substr(at, key_end - at);
        // A key with escapes ("\u0069d") is read by the parser; the plain ones are compared.
        const bool is_id = key.find('\\') == std::string_view::npos
                               ? key == "\"id\""
                               : Json::parse(key, nullptr, false) == "id";
        const size_t value_start = skip_blanks(line, skip_blanks(line, key_end) + 1);
        at = skip_value(line, value_start);
        if (is_id)
            found = line.substr(value_start, at - value_start);
        at = skip_blanks(line, at);
        if (at < line.size() && line[at] == ',')
            ++at;
    }
    return compact(found);
}

// ---- Reading a line -----------------------------------------------------------------------

// The DOM parser, noting where a number too large for a double stopped it.
class LineParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    explicit LineParser(Json& json) : json_sax_dom_parser(json, false) {}

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        if constexpr (std::is_same_v<Exception, nlohmann::detail::out_of_range>)
            overflow_at = position;
        return json_sax_dom_parser::parse_error(position, token, error);
    }

    std::optional<std::size_t> overflow_at;
};

// The line as JSON, or the error of a line that is none.
std::variant<Json, std::string> parse_line(std::string_view line) {
    Json json;
    LineParser parser(json);
    if (Json::sax_parse(line, &parser) && !json.is_discarded())
        return json;
    if (parser.overflow_at)
        return "not JSON: a number out of range near byte " + std::to_string(*parser.overflow_at);
    return std::string("not JSON");
}

}  // namespace

std::string answer_jsonl_line(std::string_view line, std::uint64_t number,
                              std::chrono::milliseconds deadline, bool& answered) {
    answered = false;
    if (line.size() > max_body_bytes)
        return too_long_error(number);
    auto parsed_line = parse_line(line);
    if (const auto* error = std::get_if<std::string>(&parsed_line))
        return error_line(number, *error, {});
    Json& object = std::get<Json>(parsed_line);
    if (!object.is_object())
        return error_line(number, "not a JSON object", {});
    std::string id;
    if (const auto found = object.find("id"); found != object.end()) {
        id = id_text(line);
        if (id.empty())  // not expected of a valid text; the parser's reading then
            id = dump(*found);
        object.erase(found);
    }
    const ParsedBody parsed = parse_request_object(std::move(object), Numbers::taken);
    if (!parsed.fields)
        return error_line(number, parsed.error, id);
    const FieldsAnswer answer = answer_request(*parsed.fields, Clock::now() + deadline);
    if (answer.timed_out)
        return error_line(number, "the computation took longer than its time limit", id);
    answered = true;
    const std::string body = answer_json(answer);
    return id.empty() ? body : "{\"id\":" + id + "," + body.substr(1);
}

namespace {

// One line as read: its text, or none when it was longer than a request may be (such a line
// is skipped as it is read, never held).
struct Line {
    std::string text;
    bool too_long = false;
};

// What a window of lines gives: their answer lines, and whether each was answered.
struct Window {
    std::uint64_t first_number = 1;
    std::vector<Line> lines;
    std::vector<std::string> answers;
    std::vector<char> answered;
};

// Reads lines as std::getline does (a last line without its line break is a line), holding
// at most `buffer`'s size of one: the rest of a longer line is skipped.
class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in), buffer_(max_body_bytes + 2) {}

    // False at the end of the input.
    bool next(Line& line) {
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
        line.too_long = stored > max_body_bytes;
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

// Fills the window with up to `capacity` lines and about window_bytes of text.
// Each line gets a string of its own size: strings kept from window to window would keep the
// room of the longest line they ever held.
std::size_t read_window(LineReader& reader, Window& window, std::size_t capacity) {
    window.lines.clear();
    std::size_t bytes = 0;
    Line line;
    while (window.lines.size() < capacity && bytes < window_bytes && reader.next(line)) {
        bytes += line.text.size();
        window.lines.push_back(std::move(line));
        line = Line{};
    }
    return window.lines.size();
}

void answer_window(Window& window, unsigned threads, std::chrono::milliseconds deadline) {
    const std::size_t count = window.lines.size();
    window.answers.assign(count, std::string());
    window.answered.assign(count, 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            bool answered = false;
            const Line& line = window.lines[i];
            const std::uint64_t number = window.first_number + i;
            window.answers[i] = line.too_long ? too_long_error(number)
                                              : answer_jsonl_line(line.text, number, deadline,
                                                                  answered);
            window.answered[i] = answered;
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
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

JsonlOutcome answer_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options) {
    const unsigned threads =
        options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    Progress progress(options.progress, options.input_bytes);
    LineReader reader(in);
    Window window;
    window.first_number = options.first_line;
    JsonlOutcome outcome;
    while (outcome.lines < options.line_limit) {
        const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(
            lines_per_worker * threads, options.line_limit - outcome.lines));
        if (read_window(reader, window, capacity) == 0)
            break;
        answer_window(window, threads, options.deadline);
        for (std::size_t i = 0; i < window.answers.size(); ++i) {
            out << window.answers[i] << '\n';
            outcome.all_answered = outcome.all_answered && window.answered[i];
        }
        out.flush();
        outcome.lines += window.lines.size();
        window.first_number += window.lines.size();
        progress.show(outcome.lines, reader.bytes_read);
        if (!out) {
            outcome.written = false;  // nothing more can be given; stop reading
            return outcome;
        }
    }
    progress.show(outcome.lines, reader.bytes_read, true);
    return outcome;
}

int run_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options) {
    return answer_jsonl(in, out, options).exit_status();
}

}  // namespace tolmark::api
