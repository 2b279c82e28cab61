#pragma once

#include <string>

#include "tolmark/request.h"

namespace tolmark {

// The text shown for a value too large to hold.
inline const std::string out_of_range_text = "Result out of range";

// Shows a vector as a result (or as the memory): renders it, rounding it in place; a vector
// with a magnitude too large to hold is shown as out of range and becomes zero.
Shown show_vector(ComponentVector& vector, int dim, Shown::Kind kind = Shown::Kind::result);

// A line of its own, its pieces joined by single blanks.
Shown shown_line(std::initializer_list<std::string> pieces);

}  // namespace tolmark
