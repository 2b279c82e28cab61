#include "tolmark/term.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tolmark {

namespace {

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Length of the run of digits at `at`.
size_t digits_at(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && is_digit(text[end]))
        ++end;
    return end - at;
}

}  // namespace

bool is_whole_number(std::string_view text) {
    return !text.empty() && digits_at(text, 0) == text.size();
}

size_t magnitude_length(std::string_view term) {
    size_t i = digits_at(term, 0);
    size_t digits = i;
    if (i < term.size() && term[i] == '.') {
        ++i;
        digits += digits_at(term, i);
        i += digits_at(term, i);
    }
    if (digits == 0 || i >= term.size() || (term[i] != 'e' && term[i] != 'E'))
        return i;
    size_t exponent = i + 1;
    if (exponent < term.size() && (term[exponent] == '+' || term[exponent] == '-'))
        ++exponent;
    const size_t exponent_digits = digits_at(term, exponent);
    return exponent_digits == 0 ? i : exponent + exponent_digits;
}

std::optional<double> read_magnitude(std::string_view text) {
    if (text.empty() || text == "." || magnitude_length(text) != text.size())
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small underflows to zero (or a subnormal) and is kept; too large is refused.
        value = std::strtod(std::string(text).c_str(), nullptr);
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    }
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Term> read_term(std::string_view text) {
    Term term;
    const std::string_view magnitude_text = text.substr(0, magnitude_length(text));
    if (magnitude_text.empty()) {
        term.magnitude = 1.0;
    } else if (auto value = read_magnitude(magnitude_text)) {
        term.magnitude = *value;
    } else {
        return std::nullopt;
    }

    // The Opposite Value is what follows the magnitude once every digit and point is
    // removed (2i3^ is 2i^).
    std::string rest;
    for (char c : text.substr(magnitude_text.size())) {
        if (!is_digit(c) && c != '.')
            rest += c;
    }
    if (rest.empty()) {
        term.kind = Term::Kind::counter;
        return term;
    }
    const auto opposite = read_opposite(rest);
    if (!opposite)
        return std::nullopt;
    term.sign = opposite->sign;
    term.component = opposite->component;
    return term;
}

}  // namespace tolmark
