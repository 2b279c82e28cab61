#pragma once

// Floating-point <charconv>, with a stand-in where the standard library lacks it: libc++
// before 14 (Emscripten's, for the static site's engine) converts integers only. The stand-in
// gives the same texts and values from the C library's correctly rounded printf and strtod;
// tests compare the two wherever both exist.

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define TOLMARK_FLOAT_CHARCONV 0
#else
#define TOLMARK_FLOAT_CHARCONV 1
#endif

namespace tolmark::float_chars {

namespace fallback {

inline std::to_chars_result copy_out(char* first, char* last, const std::string& text) {
    if (text.size() > static_cast<size_t>(last - first))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <typename T>
T read_back(const std::string& text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

// "d.ddde+XX" of the given digits (at least one) and decimal exponent.
inline std::string scientific_text(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return text + tail;
}

// The digits of the decimal one unit in the last place above (up) or below a "d.ddde+XX"
// text, with as many digits, and its exponent.
inline std::string next_decimal(const std::string& text, bool up) {
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    int exponent = std::atoi(text.c_str() + e + 1);
    size_t at = digits.size();
    if (up) {
        while (at > 0 && digits[at - 1] == '9')
            digits[--at] = '0';
        if (at == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[at - 1];
        }
    } else {
        while (at > 0 && digits[at - 1] == '0')
            digits[--at] = '9';
        --digits[at - 1];  // the first digit is never 0
        if (digits[0] == '0') {
            digits.erase(digits.begin());
            digits.push_back('9');
            --exponent;
        }
    }
    return scientific_text(digits, exponent);
}

// The shortest text that reads back as `value` (finite), the nearest of that length:
// std::to_chars(first, last, value, std::chars_format::scientific).
template <typename T>
std::to_chars_result shortest_scientific(char* first, char* last, T value) {
    const bool negative = value < 0 || (value == 0 && std::signbit(value));
    const T magnitude = negative ? -value : value;
    std::string text;
    for (int precision = 0; precision < std::numeric_limits<T>::max_digits10; ++precision) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(magnitude));
        text = buffer;
        const T back = read_back<T>(text);
        if (back == magnitude)
            break;
        // The nearest decimal of this length misses; the one on the value's other side, a
        // little farther, may still read back where an interval is wider on that side.
        const std::string other = next_decimal(text, back < magnitude);
        if (read_back<T>(other) == magnitude) {
            text = other;
            break;
        }
    }
    return copy_out(first, last, (negative ? "-" : "") + text);
}

// std::to_chars(first, last, value, std::chars_format::fixed, decimals)
inline std::to_chars_result fixed(char* first, char* last, double value, int decimals) {
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (length < 0 || length > last - first)
        return {last, std::errc::value_too_large};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    text.pop_back();
    return copy_out(first, last, text);
}

// std::from_chars(first, last, value) for a text of digits, an optional point and exponent,
// and an optional leading '-', as the callers have checked: out of range leaves `value`.
inline std::from_chars_result parse(const char* first, const char* last, double& value) {
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    if (errno == ERANGE)
        return {first + (end - text.c_str()), std::errc::result_out_of_range};
    value = read;
    return {first + (end - text.c_str()), std::errc()};
}

}  // namespace fallback

template <typename T>
std::to_chars_result shortest_scientific(char* first, char* last, T value) {
#if TOLMARK_FLOAT_CHARCONV
    return std::to_chars(first, last, value, std::chars_format::scientific);
#else
    return fallback::shortest_scientific(first, last, value);
#endif
}

inline std::to_chars_result fixed(char* first, char* last, double value, int decimals) {
#if TOLMARK_FLOAT_CHARCONV
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#else
    return fallback::fixed(first, last, value, decimals);
#endif
}

inline std::from_chars_result parse(const char* first, const char* last, double& value) {
#if TOLMARK_FLOAT_CHARCONV
    return std::from_chars(first, last, value);
#else
    return fallback::parse(first, last, value);
#endif
}

}  // namespace tolmark::float_chars
