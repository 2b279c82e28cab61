// The API's JSON: request objects read, answer objects written, the small documents of the
// routes, and the calculate route itself.
#include <algorithm>
#include <nlohmann/json.hpp>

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

// The length of the UTF-8 character at the start of `text`, or 0 when its bytes are none: a
// stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or a
// character cut short.
size_t utf8_character_length(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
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
    const std::string quoted = "field \"" + std::string(name) + "\"";
    if (value.find_first_of("\r\n") != std::string::npos)
        return quoted + " must be a single line";
    if (count_terms(value) > max_terms_per_field)
        return quoted + " has more than " + std::to_string(max_terms_per_field) + " terms";
    return "";
}

}  // namespace

ParsedBody parse_calculate_body(std::string_view body) {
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

Json answer_object(const FieldsAnswer& answer) {
    Json refusals = Json::array();
    Json messages = Json::array();
    for (const Refusal& refusal : answer.refusals) {
        const std::string message = plain_message(refusal);
        refusals.push_back({{"code", refusal_code_name(refusal.code)},
                            {"field", field_info(refusal.field).name},
                            {"message", message}});
        messages.push_back(message);
    }
    Json vectors = Json::object();
    for (const auto& [name, components] : answer.vectors)
        vectors[name] = components;
    if (!answer.roots.empty())
        vectors["roots"] = answer.roots;
    Json json = {
        {"answer", answer_line(answer)},
        {"result", answer.result},
        {"memory", answer.memory},
        {"refused", answer.refused},
        {"out_of_range", answer.out_of_range},
        {"messages", answer.refused ? messages : Json(answer.shown_lines)},
        {"lines", answer.shown_lines},
        {"refusals", refusals},
        {"vectors", vectors},
    };
    if (answer.counter)
        json["counter"] = *answer.counter;
    if (answer.not_found)
        json["not_found"] = refusal_code_name(*answer.not_found);
    return json;
}

std::string answer_json(const FieldsAnswer& answer) {
    return dump(answer_object(answer));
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
