// JSON Lines: one request object per line in, one answer object per line out, in order.
#include "tolmark/jsonl.h"

#include <algorithm>
#include <atomic>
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

constexpr std::size_t max_body_bytes = max_jsonl_line_bytes;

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

std::vector<JsonlAnswer> answer_jsonl_lines(std::span<const JsonlLine> lines,
                                            std::uint64_t first_number,
                                            std::chrono::milliseconds deadline,
                                            unsigned threads) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t count = lines.size();
    std::vector<JsonlAnswer> answers(count);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            const std::uint64_t number = first_number + i;
            JsonlAnswer& answer = answers[i];
            answer.text = lines[i].too_long
                              ? too_long_error(number)
                              : answer_jsonl_line(lines[i].text, number, deadline, answer.answered);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return answers;
}

}  // namespace tolmark::api
