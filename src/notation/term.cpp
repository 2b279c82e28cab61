#include "tolmark/term.h"

#include "notation/float_chars.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tolmark {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the run of digits at `at`.
size_t digits_at(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && is_digit(text[end]))
        ++end;
    return end - at;
}

struct ShortDecimal {
    double value = 0;
    size_t length = 0;
};

// The digits and point at the start of a text, when they hold 1 to 15 digits, as
// digits / 10^decimals: both are exact doubles and the division rounds once, so the value is
// the correctly rounded one that from_chars gives too, at a fraction of its cost. Nothing
// for more digits or none.
[[gnu::always_inline]] inline std::optional<ShortDecimal> short_decimal_at_start(
    std::string_view text) {
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    size_t count = 0;
    size_t point = text.size();  // where the point is, once there is one
    size_t at = 0;
    for (; at < text.size(); ++at) {
        const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
        if (digit < 10) {
            digits = digits * 10 + digit;  // exact while there are at most 19 digits
            ++count;
        } else if (text[at] == '.' && point == text.size()) {
            point = at;
        } else {
            break;
        }
    }
    if (count == 0 || count > 15)
        return std::nullopt;
    const size_t decimals = point < at ? at - point - 1 : 0;
    const double whole = static_cast<double>(digits);
    return ShortDecimal{decimals == 0 ? whole : whole / powers_of_ten[decimals], at};
}

// The value of a magnitude of at most 15 digits and no exponent; nothing for any other text.
std::optional<double> short_decimal(std::string_view text) {
    const auto decimal = short_decimal_at_start(text);
    if (!decimal || decimal->length != text.size())
        return std::nullopt;
    return decimal->value;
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

namespace {

// The value of a text whose magnitude_length is its whole length.
std::optional<double> magnitude_value(std::string_view text) {
    if (text.empty() || text == ".")
        return std::nullopt;
    if (const auto value = short_decimal(text))
        return value;
    double value = 0;
    auto [end, ec] = float_chars::parse(text.data(), text.data() + text.size(), value);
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

bool holds_digit_or_point(std::string_view text) {
    for (char c : text) {
        if (is_digit(c) || c == '.')
            return true;
    }
    return false;
}

}  // namespace

std::optional<double> read_magnitude(std::string_view text) {
    if (magnitude_length(text) != text.size())
        return std::nullopt;
    return magnitude_value(text);
}

size_t short_term_length(std::string_view text, Term& term) {
    const auto decimal = short_decimal_at_start(text);
    if (!decimal)
        return 0;
    const auto char_at = [&](size_t at) { return at < text.size() ? text[at] : '\0'; };
    size_t length = decimal->length;
    int component = 0;
    char sign = char_at(length);
    if (sign >= 'i' && sign <= 'k') {
        const char after = char_at(length + 1);
        if (after == '^' || after == 'v') {
            component = sign - 'i' + 1;
            sign = after;
            ++length;
        }
    }
    if (sign != '^' && sign != 'v') {
        term.kind = Term::Kind::counter;
        term.magnitude = decimal->value;
        term.sign = Sign::up;
        term.component = 0;
        return length;
    }
    term.kind = Term::Kind::value;
    term.magnitude = decimal->value;
    term.sign = sign == '^' ? Sign::up : Sign::down;
    term.component = component;
    return length + 1;
}

bool read_short_term(std::string_view text, Term& term) {
    Term read;
    const size_t length = short_term_length(text, read);
    if (length == 0 || length != text.size())
        return false;
    term = read;
    return true;
}

std::optional<Term> read_term(std::string_view text) {
    Term term;
    if (read_short_term(text, term))
        return term;
    const std::string_view magnitude_text = text.substr(0, magnitude_length(text));
    if (magnitude_text.empty()) {
        term.magnitude = 1.0;
    } else if (auto value = magnitude_value(magnitude_text)) {
        term.magnitude = *value;
    } else {
        return std::nullopt;
    }

    // The Opposite Value is what follows the magnitude once every digit and point is
    // removed (2i3^ is 2i^).
    std::string_view rest = text.substr(magnitude_text.size());
    std::string kept;
    if (holds_digit_or_point(rest)) {
        for (char c : rest) {
            if (!is_digit(c) && c != '.')
                kept += c;
        }
        rest = kept;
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
