/*
 * Reads one typed term into a magnitude and an Opposite Value. clean_one_term takes the leading
 * number through read_magnitude, then looks up the remaining characters in the Opposite Value
 * tables. Failures are reported through the status, not thrown.
 */
#include "values/term.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "values/opposite_values.h"

namespace {

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Length of the longest prefix of the shape "\d*[.]?\d*".
size_t magnitude_prefix_length(const std::string& term) {
    size_t i = 0;
    while (i < term.size() && is_digit(term[i]))
        ++i;
    if (i < term.size() && term[i] == '.')
        ++i;
    while (i < term.size() && is_digit(term[i]))
        ++i;
    return i;
}

}  // namespace

std::optional<double> read_magnitude(const std::string& text) {
    if (text.empty() || text == ".")
        return std::nullopt;
    // Keeps out signs, exponents and words such as "inf", which from_chars would otherwise accept.
    for (char c : text) {
        if (!is_digit(c) && c != '.')
            return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports both extremes with the same error and leaves the value unset, so strtod
    // is used to tell them apart.
    if (ec == std::errc::result_out_of_range) {
        // Too small underflows to zero (or a subnormal) and is kept; too large is refused.
        errno = 0;
        value = std::strtod(text.c_str(), nullptr);
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    }
    // The end check refuses a second point: "1.2.3" stops after "1.2".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

Term clean_one_term(const std::string& term) {
    Term result;
    if (term.empty())
        return result;

    const std::string magnitude_text = term.substr(0, magnitude_prefix_length(term));
    // A bare Opposite Value counts as one unit, so "v" reads as 1 "v".
    if (magnitude_text.empty()) {
        result.magnitude = 1.0;
    } else if (auto value = read_magnitude(magnitude_text)) {
        result.magnitude = *value;
    } else {
        result.status = "Bad";
    }

    // The opposite text is what is left once every digit and point is removed.
    for (char c : term) {
        if (!is_digit(c) && c != '.')
            result.opposite += c;
    }
    // Without an Opposite Value the term is a Counter: "7" returns here as "Good", with no sign or
    // component.
    if (result.opposite.empty() || result.status == "Bad")
        return result;

    auto found = code_dic.find(result.opposite);
    if (found == code_dic.end()) {
        result.status = "Bad";
        return result;
    }
    result.sign = sign_dic.at(result.opposite);
    result.component = result_dic.at(result.opposite);
    return result;
}
