#include "notation/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <string_view>

#include "math/portable_math.h"
#include "notation/float_chars.h"
#include "notation/settings.h"

namespace tolmark {

namespace {

// Shortest round-trip digits of a finite, non-zero value and the decimal exponent of the
// first digit. Texts are laid out from these in place: numbers are written for every value
// shown, so no piece of one is a string of its own.
struct Digits {
    std::array<char, 32> digits{};
    size_t count = 0;
    int exponent = 0;
    std::string_view view(size_t from = 0, size_t to = SIZE_MAX) const {
        to = std::min(to, count);
        return from < to ? std::string_view(digits.data() + from, to - from) : std::string_view();
    }
};

template <typename T>
Digits shortest_digits(T value) {
    std::array<char, 64> buf{};
    const char* const end =
        float_chars::shortest_scientific(buf.data(), buf.data() + buf.size(), std::fabs(value)).ptr;
    Digits d;
    const char* at = buf.data();
    for (; at < end && *at != 'e'; ++at) {
        if (*at != '.')
            d.digits[d.count++] = *at;
    }
    // "e-05", "e+20"
    const bool negative = at + 1 < end && at[1] == '-';
    for (at += 2; at < end; ++at)
        d.exponent = d.exponent * 10 + (*at - '0');
    if (negative)
        d.exponent = -d.exponent;
    return d;
}

// "0.00012", "120.0", "1.25"; or with `trimmed`, without trailing zeros and point: "120".
void append_positional(std::string& out, const Digits& d, bool trimmed = false) {
    if (d.exponent < 0) {
        out.append("0.").append(size_t(-d.exponent - 1), '0').append(d.view());
        return;
    }
    const size_t int_len = size_t(d.exponent) + 1;
    out.append(d.view(0, int_len));
    if (d.count < int_len)
        out.append(int_len - d.count, '0');
    if (d.count > int_len)
        out.append(".").append(d.view(int_len));
    else if (!trimmed)
        out.append(".0");
}

// "1e-05", "2.5e+20".
void append_exponential(std::string& out, const Digits& d) {
    out.append(d.view(0, 1));
    if (d.count > 1)
        out.append(".").append(d.view(1));
    const int e = std::abs(d.exponent);
    out.append(d.exponent < 0 ? "e-" : "e+");
    if (e < 10)
        out += '0';
    out.append(std::to_string(e));
}

template <typename T>
std::string special_text(T value) {
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

namespace {

// The same rounding without text, when the scaled value is far enough from a midpoint that
// its own rounding error cannot decide the direction: the nearest integer n of value * 10^d,
// then n / 10^d, one correctly rounded division (as reading the decimal text back is).
std::optional<double> round_decimals_directly(double value, int decimals) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15)
        return std::nullopt;
    const double scale = powers[decimals];
    const double scaled = value * scale;  // off by at most half a unit in the last place
    const double magnitude = std::fabs(scaled);
    if (magnitude >= 0x1p52)
        return std::nullopt;
    // Below 2^52 the whole part converts exactly, and nowhere near a midpoint the nearest
    // integer is the whole part or the next one: no call into the math library.
    const double whole = static_cast<double>(static_cast<std::int64_t>(magnitude));
    const double fraction = magnitude - whole;
    if (std::fabs(fraction - 0.5) <= magnitude * 0x1p-50)
        return std::nullopt;
    const double nearest = fraction > 0.5 ? whole + 1 : whole;
    return std::copysign(nearest, scaled) / scale;
}

}  // namespace

double round_decimals(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    if (const auto rounded = round_decimals_directly(value, decimals))
        return *rounded;
    // Fixed notation rounds the stored binary value exactly; reading it back gives the
    // double nearest to that decimal.
    std::array<char, 400> buf{};
    auto [end, ec] = float_chars::fixed(buf.data(), buf.data() + buf.size(), value, decimals);
    if (ec != std::errc())
        return value;
    double rounded = value;
    float_chars::parse(buf.data(), end, rounded);
    return rounded;
}

float round_decimals(float value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const float scale = static_cast<float>(math::power_of_ten(decimals));
    const float scaled = value * scale;
    // A value too large to scale has no decimals to round.
    if (!std::isfinite(scaled))
        return value;
    return std::nearbyint(scaled) / scale;
}

double round_to_factor(double value) {
    return round_decimals(value, round_factor);
}
float round_to_factor(float value) {
    return round_decimals(value, round_factor);
}

void append_number_text(std::string& out, double value, bool trimmed) {
    if (value == 0) {
        out.append(std::signbit(value) ? "-0" : "0").append(trimmed ? "" : ".0");
        return;
    }
    if (!std::isfinite(value)) {
        out.append(special_text(value));
        return;
    }
    const Digits d = shortest_digits(value);
    if (value < 0)
        out += '-';
    if (d.exponent >= -4 && d.exponent <= 15)
        append_positional(out, d, trimmed);
    else
        append_exponential(out, d);
}

std::string number_text(double value) {
    std::string text;
    append_number_text(text, value, false);
    return text;
}

std::string number_text(float value) {
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";
    if (!std::isfinite(value))
        return special_text(value);
    const Digits d = shortest_digits(value);
    std::string text = value < 0 ? "-" : "";
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude >= 0.0001 && magnitude < 1e16)
        append_positional(text, d);
    else
        append_exponential(text, d);
    return text;
}

std::string trimmed_text(const std::string& text) {
    if (text.find('e') != std::string::npos || text.find('.') == std::string::npos)
        return text;
    std::string out = text;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

template <typename T>
std::string positional_text_of(T value) {
    if (value == 0 || !std::isfinite(value))
        return number_text(value);
    std::string text = value < 0 ? "-" : "";
    append_positional(text, shortest_digits(value));
    return text;
}

std::string positional_text(double value) {
    return positional_text_of(value);
}

std::string positional_text(float value) {
    return positional_text_of(value);
}

std::string number_text(double value, bool single) {
    return single ? number_text(static_cast<float>(value)) : number_text(value);
}

std::string positional_text(double value, bool single) {
    return single ? positional_text(static_cast<float>(value)) : positional_text(value);
}

}  // namespace tolmark
