#include "tolmark/degrees.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "tolmark/term.h"

namespace tolmark {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Optional blanks, an optional sign, digits with an optional fraction (or a leading point), an
// optional exponent, optional blanks. Gives the number without blanks or "+".
std::optional<std::string> decimal_number(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    auto digits = [&]() {
        const size_t start = i;
        while (i < n && is_digit(text[i]))
            ++i;
        return i - start;
    };
    while (i < n && text[i] == ' ')
        ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    const size_t end = i;
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;
    std::string number(text.substr(start, end - start));
    if (number[0] == '+')
        number.erase(0, 1);
    return number;
}

}  // namespace

DegreeReading read_degrees(std::string_view text, DegreeForm form) {
    DegreeReading reading;
    // The batch edition also counts "|" as a sign here, though it does not remove it: such a
    // text then fails as no number, with the second message.
    const std::string_view signs = form == DegreeForm::whole ? "v|^" : "v^";
    if (text.find_first_of("ijk") != std::string_view::npos ||
        text.find_first_of(signs) == std::string_view::npos) {
        reading.fault = DegreeReading::Fault::no_sign;
        return reading;
    }
    const bool down = text.find('v') != std::string_view::npos;
    std::string rest;
    for (char c : text) {
        if (c != '^' && c != 'v')
            rest += c;
    }
    std::optional<std::string> number;
    if (form == DegreeForm::whole) {
        if (is_whole_number(rest))
            number = rest;
    } else {
        number = decimal_number(rest);
    }
    // A number too long for a double is no usable angle either.
    const double value = number ? std::strtod(number->c_str(), nullptr) : NAN;
    if (!std::isfinite(value)) {
        reading.fault = DegreeReading::Fault::not_a_number;
        return reading;
    }
    reading.degrees = down ? -value : value;
    return reading;
}

}  // namespace tolmark
