#pragma once

// JSON text written straight into a string, for answers on the hot path: no document is built
// and nothing is allocated but the string itself. The text is the one dump() writes for the same
// document (compact, strings as they are with bytes that are no UTF-8 replaced, numbers in
// nlohmann-json's shortest form), so that either way gives the same bytes.

#include <string>
#include <string_view>

namespace tolmark::api {

// The length of the UTF-8 character at the start of `text`, or 0 when its bytes are none: a
// stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or a
// character cut short.
std::size_t utf8_character_length(std::string_view text);

class JsonText {
  public:
    explicit JsonText(std::size_t expected_size = 256) { text_.reserve(expected_size); }

    void begin_object() { open('{'); }
    void end_object() { text_ += '}'; }
    void begin_array() { open('['); }
    void end_array() { text_ += ']'; }
    // The key of the next value in an object.
    void key(std::string_view name) {
        separate();
        write_string(name);
        text_ += ':';
    }
    void string(std::string_view value) {
        separate();
        write_string(value);
    }
    void boolean(bool value) {
        separate();
        text_ += value ? "true" : "false";
    }
    void number(double value);

    std::string take() { return std::move(text_); }

  private:
    void open(char bracket) {
        separate();
        text_ += bracket;
    }
    // A comma before every member and element but the first; a value after its key has none.
    void separate() {
        if (!text_.empty()) {
            const char last = text_.back();
            if (last != '{' && last != '[' && last != ':')
                text_ += ',';
        }
    }
    void write_string(std::string_view value);

    std::string text_;
};

}  // namespace tolmark::api
