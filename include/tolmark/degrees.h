#pragma once

#include <optional>
#include <string_view>

#include "tolmark/export.h"

namespace tolmark {

// Degrees of rotation are written with "^" (turn up, counter-clockwise) or "v" (down) beside
// the number: 90^, ^90, 90v. The batch edition takes whole degrees; the console also takes a
// plain decimal number (blanks around it, a "+" or "-", a fraction, an exponent).
enum class DegreeForm { whole, decimal };

struct DegreeReading {
    enum class Fault { none, no_sign, not_a_number };
    double degrees = 0;
    Fault fault = Fault::none;
};

// Reads degrees: a text with a component letter, or with neither "^" nor "v" (in the whole
// form neither "^", "v" nor "|"), has no sign;
// otherwise the sign is down when a "v" stands anywhere, and what is left once every "^" and
// "v" is removed must be a finite number of the form.
TOLMARK_API DegreeReading read_degrees(std::string_view text, DegreeForm form);

}  // namespace tolmark
