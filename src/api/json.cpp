// The API's JSON: request objects read, answer objects written, the small documents of the
// routes, and the calculate route itself.
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "api/answer_keys.h"
#include "api/json_text.h"
#include "api/request_body.h"
#include "tolmark/api.h"
#include "tolmark/api_json.h"
#include "tolmark/fields.h"
#include "tolmark/limits.h"
#include "tolmark/operations.h"
#include "tolmark/term.h"
#include "tolmark/version.h"

namespace tolmark::api {

constexpr std::size_t max_body_bytes = limit(Limit::body_bytes);
constexpr std::size_t max_terms_per_field = limit(Limit::field_terms);

// Never throws: text the engine echoes back is written out whatever its bytes.
std::string dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

std::string* field_by_name(RequestFields& fields, std::string_view name) {
    for (const FieldInfo& info : field_table) {
        if (name == info.name)
            return &fields[info.field];
    }
    return nullptr;
}

// A field that may come as a JSON number where numbers are taken: the dimension, read as the
// number's own text, so that 2 and "2" are one request and 2.5 is refused as "2.5" is.
bool takes_number(std::string_view name) {
    return name == field_info(Field::dimension).name;
}

// A client-chosen name quoted in an error, cut short so that the answer stays small. The cut
// falls between characters, and bytes that are no UTF-8 (a Python key may hold a lone
// surrogate) show as U+FFFD, so that the message is always text.
std::string quoted_name(std::string_view name) {
    constexpr size_t shown = 64;  // bytes of the name shown at most
    std::string quoted = "\"";
    size_t at = 0;
    while (at < name.size()) {
        const size_t length = utf8_character_length(name.substr(at));
        if (at + std::max<size_t>(length, 1) > shown)
            break;
        quoted += length == 0 ? std::string_view("\xEF\xBF\xBD") : name.substr(at, length);
        at += std::max<size_t>(length, 1);
    }
    return quoted + (at < name.size() ? "...\"" : "\"");
}

// What a field must hold beyond being a string: one line, and not too many terms.
std::string field_problem(std::string_view name, const std::string& value) {
    const auto quoted = [name] { return "field \"" + std::string(name) + "\""; };
    if (value.find_first_of("\r\n") != std::string::npos)
        return quoted() + " must be a single line";
    // A term takes a byte at least, so a field no longer than the limit is within it.
    if (value.size() > max_terms_per_field && count_terms(value) > max_terms_per_field)
        return quoted() + " has more than " + std::to_string(max_terms_per_field) + " terms";
    return "";
}

bool is_json_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a plain string at `at` (just past its opening quote): printable ASCII up to the closing
// quote, with no escape. Moves `at` past the closing quote; nullopt for anything else.
std::optional<std::string_view> plain_string(std::string_view body, std::size_t& at) {
    const std::size_t start = at;
    for (; at < body.size(); ++at) {
        const char c = body[at];
        if (c == '"')
            return body.substr(start, at++ - start);
        if (c < 0x20 || c > 0x7e || c == '\\')
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ParsedBody> parse_plain_body(std::string_view body) {
    std::size_t at = 0;
    const auto skip_blanks = [&] {
        while (at < body.size() && is_json_blank(body[at]))
            ++at;
    };
    // Skips blanks, then takes `c` when it comes next.
    const auto next_is = [&](char c) {
        skip_blanks();
        if (at < body.size() && body[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    struct Member {
        const FieldInfo* info;
        std::string_view value;
    };
    std::array<Member, field_count> members;
    std::size_t count = 0;
    unsigned seen = 0;  // a bit for each field given, so that one given twice goes the full way
    static_assert(field_count <= 32);
    if (!next_is('{'))
        return std::nullopt;
    if (!next_is('}')) {
        do {
            if (!next_is('"'))
                return std::nullopt;
            const auto name = plain_string(body, at);
            if (!name || !next_is(':') || !next_is('"'))
                return std::nullopt;
            const auto value = plain_string(body, at);
            const FieldInfo* info = nullptr;
            for (const FieldInfo& row : field_table)
                info = row.name == *name ? &row : info;
            if (!value || info == nullptr)
                return std::nullopt;
            const unsigned bit = 1u << static_cast<int>(info->field);
            if ((seen & bit) != 0)
                return std::nullopt;
            seen |= bit;
            members[count++] = {info, *value};
        } while (next_is(','));
        if (!next_is('}'))
            return std::nullopt;
    }
    skip_blanks();
    if (at != body.size())
        return std::nullopt;
    ParsedBody parsed;
    RequestFields fields;
    for (std::size_t i = 0; i < count; ++i) {
        std::string& slot = fields[members[i].info->field];
        slot.assign(members[i].value);
        parsed.error = field_problem(members[i].info->name, slot);
        if (!parsed.error.empty())
            return parsed;
    }
    parsed.fields = std::move(fields);
    return parsed;
}

ParsedBody parse_document_body(std::string_view body) {
    ParsedBody parsed;
    Json json;
    try {
        json = Json::parse(body);
    } catch (const Json::parse_error& error) {
        parsed.error = "malformed JSON near byte " + std::to_string(error.byte);
        return parsed;
    } catch (const Json::exception&) {
        // Well-formed, but holds a number no double can take, such as 1e400.
        parsed.error = "malformed JSON: a number out of range";
        return parsed;
    }
    return parse_request_object(json);
}

ParsedBody parse_calculate_body(std::string_view body) {
    if (std::optional<ParsedBody> plain = parse_plain_body(body))
        return std::move(*plain);
    return parse_document_body(body);
}

std::string take_request_field(RequestFields& fields, std::string_view name,
                               const std::string* text) {
    std::string* slot = field_by_name(fields, name);
    if (slot == nullptr)
        return "unknown field " + quoted_name(name);
    if (text == nullptr)
        return "field \"" + std::string(name) + "\" must be a string";
    *slot = *text;
    return field_problem(name, *slot);
}

ParsedBody parse_request_object(Json json, Numbers numbers) {
    ParsedBody parsed;
    if (!json.is_object()) {
        parsed.error = "the body must be a JSON object of request fields";
        return parsed;
    }
    RequestFields fields;
    for (auto& [name, value] : json.items()) {
        if (numbers == Numbers::taken && value.is_number() && takes_number(name))
            value = value.dump();
        const auto* text = value.get_ptr<const std::string*>();
        parsed.error = take_request_field(fields, name, text);
        if (!parsed.error.empty())
            return parsed;
    }
    parsed.fields = std::move(fields);
    return parsed;
}

namespace {

// Writes an answer object through `out`, a JsonText or a JsonBuilder: its keys in the order of
// answer_keys, each with its value. The text of the web edition and the object the Python
// module takes apart are both written here, so that they cannot part.
template <class Out>
void write_answer(const FieldsAnswer& answer, Out& out) {
    const auto texts = [&out](const std::vector<std::string>& lines) {
        out.begin_array();
        for (const std::string& line : lines)
            out.string(line);
        out.end_array();
    };
    const auto components = [&out](const std::vector<double>& values) {
        out.begin_array();
        for (double value : values)
            out.number(value);
        out.end_array();
    };
    const auto roots = [&] {
        out.begin_array();
        for (const std::vector<double>& root : answer.roots)
            components(root);
        out.end_array();
    };
    out.begin_object();
    for (const AnswerKey& key : answer_keys) {
        switch (key.item) {
            case AnswerItem::answer:
                out.key(key.name);
                out.string(answer_line(answer));
                break;
            case AnswerItem::result:
                out.key(key.name);
                out.string(answer.result);
                break;
            case AnswerItem::memory:
                out.key(key.name);
                out.string(answer.memory);
                break;
            case AnswerItem::refused:
                out.key(key.name);
                out.boolean(answer.refused);
                break;
            case AnswerItem::out_of_range:
                out.key(key.name);
                out.boolean(answer.out_of_range);
                break;
            case AnswerItem::messages:
                out.key(key.name);
                if (!answer.refused) {
                    texts(answer.shown_lines);
                    break;
                }
                out.begin_array();
                for (const Refusal& refusal : answer.refusals)
                    out.string(plain_message(refusal));
                out.end_array();
                break;
            case AnswerItem::lines:
                out.key(key.name);
                texts(answer.shown_lines);
                break;
            case AnswerItem::refusals:
                out.key(key.name);
                out.begin_array();
                for (const Refusal& refusal : answer.refusals) {
                    out.begin_object();
                    out.key("code");
                    out.string(refusal_code_name(refusal.code));
                    out.key("field");
                    out.string(field_info(refusal.field).name);
                    out.key("message");
                    out.string(plain_message(refusal));
                    out.end_object();
                }
                out.end_array();
                break;
            case AnswerItem::vectors: {
                out.key(key.name);
                out.begin_object();
                // The roots take the place of a vector of that name, as in a map of names.
                bool roots_written = answer.roots.empty();
                for (const auto& [name, values] : answer.vectors) {
                    out.key(name);
                    if (name == "roots" && !roots_written) {
                        roots();
                        roots_written = true;
                    } else {
                        components(values);
                    }
                }
                if (!roots_written) {
                    out.key("roots");
                    roots();
                }
                out.end_object();
                break;
            }
            case AnswerItem::counter:
                if (answer.counter) {
                    out.key(key.name);
                    out.number(*answer.counter);
                }
                break;
            case AnswerItem::not_found:
                if (answer.not_found) {
                    out.key(key.name);
                    out.string(refusal_code_name(*answer.not_found));
                }
                break;
        }
    }
    out.end_object();
}

// Builds the document that JsonText writes as text, through the same calls.
class JsonBuilder {
  public:
    void begin_object() { open(Json::object()); }
    void begin_array() { open(Json::array()); }
    void end_object() { open_.pop_back(); }
    void end_array() { open_.pop_back(); }
    void key(std::string_view name) { key_ = name; }
    void string(std::string_view value) { put(Json(value)); }
    void boolean(bool value) { put(Json(value)); }
    void number(double value) { put(Json(value)); }

    Json take() { return std::move(document_); }

  private:
    // Places a value in the object or array open, or as the document itself; returns where.
    Json& put(Json value) {
        if (open_.empty()) {
            document_ = std::move(value);
            return document_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return container.back();
        }
        Json& member = container[key_];
        member = std::move(value);
        return member;
    }
    void open(Json empty) { open_.push_back(&put(std::move(empty))); }

    Json document_;
    std::vector<Json*> open_;  // the objects and arrays being filled, innermost last
    std::string key_;
};

}  // namespace

Json answer_object(const FieldsAnswer& answer) {
    JsonBuilder builder;
    write_answer(answer, builder);
    return builder.take();
}

std::string answer_json(const FieldsAnswer& answer) {
    // Room for the keys, the texts (the result and memory twice, in the answer line too) and
    // a few vectors, so that an ordinary answer is written without growing the string.
    std::size_t room = 320 + 2 * (answer.result.size() + answer.memory.size());
    for (const std::string& line : answer.shown_lines)
        room += 2 * line.size();
    room += 96 * answer.refusals.size();
    JsonText text(room);
    write_answer(answer, text);
    return text.take();
}

namespace {

Json field_json(std::span<const FieldInfo> fields, Field field) {
    for (const FieldInfo& info : fields) {
        if (info.field == field)
            return {{"name", info.name}, {"label", info.label}};
    }
    return nullptr;  // every field has a row
}

Json operation_json(const OperationInfo& info, std::span<const FieldInfo> fields) {
    Json taken = Json::array();
    for (Field field : input_fields(info.inputs))
        taken.push_back(field_json(fields, field));
    // The dimensions the API computes it in: from its lowest to R4.
    Json dimensions = Json::array();
    for (int dim = info.lowest_dimension(Edition::web); dim <= limit(Limit::api_dimension); ++dim)
        dimensions.push_back(dim);
    return {
        {"name", info.name},
        {"title", info.title},
        {"aliases", info.aliases},
        {"fields", taken},
        {"lowest_dimension", info.lowest_dimension(Edition::web)},
        {"dimensions", info.offered_in(Edition::web) ? dimensions : Json::array()},
        {"offered", info.offered_in(Edition::web)},
        {"help", info.help},
    };
}

}  // namespace

std::string operations_json(std::span<const OperationInfo> operations,
                            std::span<const FieldInfo> fields) {
    Json listed = Json::array();
    for (const OperationInfo& info : operations)
        listed.push_back(operation_json(info, fields));
    Json limits = Json::object();
    for (const LimitInfo& info : limit_table)
        limits[std::string(info.name)] = info.value;
    return dump(Json{{"operations", listed}, {"limits", limits}});
}

std::string error_json(std::string_view message) {
    return dump(Json{{"error", message}});
}

std::string health_json() {
    return dump(Json{{"status", "ok"}, {"version", std::string(version)}});
}

Reply calculate(std::string_view body, const Computation& compute, Deadline deadline) {
    if (body.size() > max_body_bytes)
        return {413,
                error_json("the body is larger than " + std::to_string(max_body_bytes) + " bytes")};
    ParsedBody parsed = parse_calculate_body(body);
    if (!parsed.fields)
        return {400, error_json(parsed.error)};
    const FieldsAnswer answer = compute(*parsed.fields, deadline);
    // The engine gives up cooperatively once the deadline passes; an answer that came in late
    // anyway is not given either, so that the limit holds whatever the computation does.
    if (answer.timed_out || deadline.passed())
        return {503, error_json("the computation took longer than its time limit")};
    return {200, answer_json(answer)};
}

}  // namespace tolmark::api
