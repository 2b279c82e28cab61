#pragma once

#include <string>

namespace tolmark {

// Rounds to `round_factor` decimals: the nearest multiple of 10^-round_factor to the value as
// stored, exact ties to the even digit.
double round_to_factor(double value);
// The same for a 32-bit magnitude, carried out in 32-bit arithmetic.
float round_to_factor(float value);
// Rounds to `decimals` decimals, exactly as above.
double round_decimals(double value, int decimals);
float round_decimals(float value, int decimals);

// The shortest text that reads back as the value: positional ("3.0", "0.0001",
// "0.30000000000000004") for 1e-4 <= |value| < 1e16, otherwise exponent form ("1e-05", "2.5e+20").
std::string number_text(double value);
// The same judged at 32 bits; the form is chosen on the 32-bit value itself.
std::string number_text(float value);
// Appends number_text(value) to `out`, or with `trimmed` its trimmed_text, without a string
// of its own.
void append_number_text(std::string& out, double value, bool trimmed);
// The number text with positional trailing zeros and point removed ("3.0" -> "3").
std::string trimmed_text(const std::string& text);
// The shortest digits always laid out positionally ("1e-05" -> "0.00001"), so that the text
// reads back as the same magnitude.
std::string positional_text(double value);
std::string positional_text(float value);

// A magnitude as it is held in a vector component: 64 or 32 bits.
std::string number_text(double value, bool single);
std::string positional_text(double value, bool single);

}  // namespace tolmark
