/*
 * Answers a stream of JSON requests, one per line, in input order. run_jsonl reads a window of
 * lines, has several threads answer them, and writes the whole window before it reads the next, so
 * the order holds although answers finish in any order. Each line goes through answer_jsonl_line,
 * which parses it, sets its id aside, checks and answers the rest and puts the id back. The
 * threads share the window's vectors: they claim indexes from one atomic counter and write only to
 * the slots they claimed.
 */
#include "batch/jsonl.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "tolmark/request_fields.h"
#include "web/web_api.h"

namespace tolmark {

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Lines read, answered and written together per worker; memory stays bounded by it.
constexpr std::size_t lines_per_worker = 2048;

// Invalid UTF-8 is written as the replacement character; by default the library would throw here,
// and an exception that escapes a helper thread ends the program.
std::string dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string error_line(std::uint64_t number, std::string_view error, const Json* id) {
    Json json = {{"line", number}, {"error", error}};
    if (id != nullptr)
        json["id"] = *id;
    return dump(json);
}

// A dimension may come as a number; the checks read it as the text it is written as.
void dimension_as_text(Json& object) {
    // The number 3 becomes the text "3"; a dimension of another type, or none, is left as it is.
    const auto found = object.find("dimension");
    if (found != object.end() && found->is_number())
        *found = found->dump();
}

// The answer object with `id` put first, written without parsing the answer again.
std::string with_id(const std::string& answer, const Json* id) {
    if (id == nullptr)
        return answer;
    // With id 7, {"a":1} becomes {"id":7,"a":1}. The answer's own opening brace is cut off, so it
    // must be an object with at least one member.
    return "{\"id\":" + dump(*id) + "," + answer.substr(1);
}

}  // namespace

std::string answer_jsonl_line(std::string_view line, std::uint64_t number,
                              std::chrono::milliseconds deadline, bool& answered) {
    answered = false;
    // Checked before parsing, so an overlong line costs no parse; its id is therefore unknown and
    // not echoed.
    if (line.size() > max_body_bytes)
        return error_line(number, "the line is longer than " + std::to_string(max_body_bytes) +
                                      " bytes",
                          nullptr);
    // The false turns exceptions off: bad text, an empty line included, gives a discarded value
    // instead.
    Json object = Json::parse(line, nullptr, false);
    if (object.is_discarded())
        return error_line(number, "not JSON", nullptr);
    if (!object.is_object())
        return error_line(number, "not a JSON object", nullptr);
    // The id may be any JSON value, null included. It is taken out of the object so that the
    // request checks don't meet it as a field.
    std::optional<Json> id;
    if (const auto found = object.find("id"); found != object.end()) {
        id = std::move(*found);
        object.erase("id");
    }
    const Json* const id_shown = id ? &*id : nullptr;
    dimension_as_text(object);
    const ParsedBody parsed = parse_request_object(object);
    if (!parsed.fields)
        return error_line(number, parsed.error, id_shown);
    // The time limit starts when a thread takes up this line, so waiting in the window doesn't
    // count.
    const FieldsAnswer answer = answer_request(*parsed.fields, Clock::now() + deadline);
    if (answer.timed_out)
        return error_line(number, "the computation took longer than its time limit", id_shown);
    answered = true;
    return with_id(answer_json(answer), id_shown);
}

namespace {

// What a window of lines gives: their answer lines, and whether each was answered.
struct Window {
    std::uint64_t first_number = 1;
    std::vector<std::string> lines;
    std::vector<std::string> answers;
    // Not vector<bool>: that packs flags into shared bits, and threads writing neighbouring flags
    // would race.
    std::vector<char> answered;
};

std::size_t read_window(std::istream& in, Window& window, std::size_t capacity,
                        std::uintmax_t& bytes_read) {
    window.lines.clear();
    std::string line;
    while (window.lines.size() < capacity && std::getline(in, line)) {
        // The 1 is for the line break, which getline drops.
        bytes_read += line.size() + 1;
        window.lines.push_back(std::move(line));
    }
    return window.lines.size();
}

void answer_window(Window& window, unsigned threads, std::chrono::milliseconds deadline) {
    const std::size_t count = window.lines.size();
    // Both vectors get their full size before a thread starts, so no slot moves while others are
    // written.
    window.answers.assign(count, std::string());
    window.answered.assign(count, 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each fetch_add hands out an index once; a thread stops at its first index past the end.
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            bool answered = false;
            window.answers[i] = answer_jsonl_line(window.lines[i], window.first_number + i,
                                                  deadline, answered);
            window.answered[i] = answered;
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread works too, so 8 threads and 3 lines start only 2 helpers.
    for (unsigned t = 1; t < threads && t < count; ++t)
        helpers.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so they must end before it returns.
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
        // Without bytes read the fraction would be zero and the division below meaningless.
        if (total_ && *total_ > 0 && bytes_read > 0 && !last) {
            // After 10 s with a quarter read, 10 / 0.25 - 10 gives 30 s left. The cap keeps the
            // time from going negative when more is read than the size told.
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

int run_jsonl(std::istream& in, std::ostream& out, const JsonlOptions& options) {
    // hardware_concurrency may give 0 when the count is unknown, hence at least one.
    const unsigned threads =
        options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t capacity = lines_per_worker * threads;
    Progress progress(options.progress, options.input_bytes);
    Window window;
    std::uintmax_t bytes_read = 0;
    bool all_answered = true;
    while (read_window(in, window, capacity, bytes_read) > 0) {
        answer_window(window, threads, options.deadline);
        for (std::size_t i = 0; i < window.answers.size(); ++i) {
            out << window.answers[i] << '\n';
            all_answered = all_answered && window.answered[i];
        }
        out.flush();
        // Moves on only after the window is answered, since line numbers are counted from it.
        // After a first window of 2048 lines it is 2049, and one less is the count done.
        window.first_number += window.lines.size();
        progress.show(window.first_number - 1, bytes_read);
        // Tested after the flush, which is where a failed write of buffered text shows; reading on
        // would be useless.
        if (!out)
            return 1;
    }
    progress.show(window.first_number - 1, bytes_read, true);
    return all_answered ? 0 : 1;
}

}  // namespace tolmark
