#include "api/json_text.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace tolmark::api {

std::size_t utf8_character_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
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
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

namespace {

// What nlohmann-json writes for a character of a string that needs escaping, or "" for one
// written as it is.
std::string_view named_escape(unsigned char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            return "";
    }
}

}  // namespace

void JsonText::write_string(std::string_view value) {
    const std::size_t start = text_.size();
    text_ += '"';
    std::size_t plain = 0;  // the start of the bytes not yet written
    std::size_t at = 0;
    while (at < value.size()) {
        const auto c = static_cast<unsigned char>(value[at]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++at;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = utf8_character_length(value.substr(at));
            if (length == 0) {
                // Bytes that are no UTF-8 are rare (a client's own name echoed back): the
                // library's serializer replaces them, so that its rule is kept exactly.
                using Json = nlohmann::ordered_json;
                text_.resize(start);
                text_ += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
                return;
            }
            at += length;
            continue;
        }
        text_.append(value.data() + plain, at - plain);
        const std::string_view named = named_escape(c);
        if (!named.empty()) {
            text_ += named;
        } else {
            constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            text_.append(escaped, sizeof escaped);
        }
        plain = ++at;
    }
    text_.append(value.data() + plain, value.size() - plain);
    text_ += '"';
}

void JsonText::number(double value) {
    separate();
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    // The library's own conversion (Grisu2 and its layout), which dump() uses.
    std::array<char, 64> digits;
    char* const end =
        nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    text_.append(digits.data(), end);
}

}  // namespace tolmark::api
