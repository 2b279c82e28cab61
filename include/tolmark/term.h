#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "tolmark/export.h"
#include "tolmark/opposite_values.h"
#include "tolmark/sign.h"

namespace tolmark {

// One term of an input line, read once where the line comes in: a magnitude with an Opposite
// Value ("2.5i^"), or a bare Counter ("7").
struct Term {
    enum class Kind : unsigned char { value, counter };
    Kind kind = Kind::value;
    double magnitude = 0;
    // Of a value only.
    Sign sign = Sign::up;
    int component = 0;

    bool is_counter() const { return kind == Kind::counter; }
    OppositeValue opposite() const { return {component, sign}; }
};

// Reads one term text such as "2.5i^", "v" (magnitude 1) or the Counter "7". Nothing when
// the magnitude is not a finite number or what follows it is not an Opposite Value.
TOLMARK_API std::optional<Term> read_term(std::string_view text);

// Reads a term of the common shape in one pass into `term`, field by field: at most 15 digits
// with at most one point and no exponent, then nothing (a Counter), "^" or "v", or one of "i",
// "j", "k" and a sign. False, and `term` untouched, for any other text; read_term reads every
// shape (and gives the same term for these).
TOLMARK_API bool read_short_term(std::string_view text, Term& term);

// The same shape at the start of `text`, read into `term`: its length, or 0 when the text does
// not start with one. What follows is not looked at ("2i^x" gives 3).
TOLMARK_API size_t short_term_length(std::string_view text, Term& term);

// True for a non-empty text of the digits 0 to 9 only (a power, whole degrees).
TOLMARK_API bool is_whole_number(std::string_view text);

// Length of the magnitude at the start of a term: "\d*[.]?\d*", with an exponent ("e", an
// optional sign, digits) when it holds a digit. "2.5e-3i^" gives 6.
TOLMARK_API size_t magnitude_length(std::string_view term);

// How many terms check_input splits an input line into (at blanks, tabs, "+", ",", "(" and
// ")"), so that a caller can bound the work a line asks for before it is checked. A line
// with a character outside the notation counts none: check_input refuses it before reading
// any term.
TOLMARK_API std::size_t count_terms(std::string_view line);

// Reads a decimal magnitude text such as "5", "5.", ".5", "2.25", "1e3" or "2.5E-3". Gives
// nothing when the text is not such a number or its value does not fit a finite double (one
// too small to hold reads as 0).
TOLMARK_API std::optional<double> read_magnitude(std::string_view text);

}  // namespace tolmark
