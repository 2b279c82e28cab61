#pragma once

#include <optional>
#include <string>

// One term of an input line, as `clean_one_term` reads it.
struct Term {
    double magnitude = 0;
    std::string sign;              // "^", "v", or "" for a Counter or a bad Opposite Value
    std::optional<int> component;  // absent for a Counter or a bad Opposite Value
    std::string opposite;          // the Opposite Value as written; "" for a Counter
    std::string status = "Good";   // "Bad" when the term cannot be read
};

// Reads one term such as "2.5i^", "v" or the Counter "7".
Term clean_one_term(const std::string& term);

// Reads a decimal magnitude text such as "5", "5.", ".5" or "2.25". Gives nothing when the
// text is not such a number or its value does not fit a finite double.
std::optional<double> read_magnitude(const std::string& text);
