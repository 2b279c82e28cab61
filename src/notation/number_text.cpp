#include "notation/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "notation/float_chars.h"
#include "notation/settings.h"

namespace tolmark {

namespace {

// Shortest round-trip digits of a finite, non-zero value and the decimal exponent of the
// first digit.
struct Digits {
    std::string digits;
    int exponent = 0;
};

template <typename T>
Digits shortest_digits(T value) {
    std::array<char, 64> buf{};
    auto [end, ec] =
        float_chars::shortest_scientific(buf.data(), buf.data() + buf.size(), std::fabs(value));
    const std::string text(buf.data(), end);
    Digits d;
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    d.exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

std::string positional(const Digits& d) {
    std::string out;
    if (d.exponent < 0) {
        out = "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
    } else {
        const size_t int_len = static_cast<size_t>(d.exponent) + 1;
        std::string digits = d.digits;
        if (digits.size() < int_len)
            digits += std::string(int_len - digits.size(), '0');
        const std::string fraction = digits.substr(int_len);
        out = digits.substr(0, int_len) + "." + (fraction.empty() ? "0" : fraction);
    }
    return out;
}

std::string exponential(const Digits& d) {
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        out += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    out += d.exponent < 0 ? "e-" : "e+";
    if (e < 10)
        out += "0";
    out += std::to_string(e);
    return out;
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
    constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15)
        return std::nullopt;
    const double scale = powers[decimals];
    const double scaled = value * scale;  // off by at most half a unit in the last place
    const double magnitude = std::fabs(scaled);
    if (magnitude >= 0x1p52)
        return std::nullopt;
    const double from_midpoint = std::fabs(magnitude - std::floor(magnitude) - 0.5);
    if (from_midpoint <= magnitude * 0x1p-50)
        return std::nullopt;
    return std::nearbyint(scaled) / scale;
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
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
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

std::string number_text(double value) {
    if (value == 0)
        return value < 0 || std::signbit(value) ? "-0.0" : "0.0";
    if (!std::isfinite(value))
        return special_text(value);
    const Digits d = shortest_digits(value);
    const std::string sign = value < 0 ? "-" : "";
    if (d.exponent >= -4 && d.exponent <= 15)
        return sign + positional(d);
    return sign + exponential(d);
}

std::string number_text(float value) {
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";
    if (!std::isfinite(value))
        return special_text(value);
    const Digits d = shortest_digits(value);
    const std::string sign = value < 0 ? "-" : "";
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude >= 0.0001 && magnitude < 1e16)
        return sign + positional(d);
    return sign + exponential(d);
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

std::string positional_text(double value) {
    if (value == 0 || !std::isfinite(value))
        return number_text(value);
    return (value < 0 ? "-" : "") + positional(shortest_digits(value));
}

std::string positional_text(float value) {
    if (value == 0 || !std::isfinite(value))
        return number_text(value);
    return (value < 0 ? "-" : "") + positional(shortest_digits(value));
}

std::string number_text(double value, bool single) {
    return single ? number_text(static_cast<float>(value)) : number_text(value);
}

std::string positional_text(double value, bool single) {
    return single ? positional_text(static_cast<float>(value)) : positional_text(value);
}

}  // namespace tolmark
