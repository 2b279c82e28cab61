#pragma once

#include <string>

#include "tolmark/component_vector.h"
#include "tolmark/export.h"

namespace tolmark {

// Magnitudes below this are shown, and kept, as 0.
constexpr double display_threshold = 0.00001;

// Rounds the vector as it is shown, in place: magnitudes below the display threshold become 0,
// the others are rounded to `round_factor` decimals (32-bit ones in 32 bits).
TOLMARK_API void round_as_shown(ComponentVector& vector);

// The vector written as a sum of terms ("2.5^ + 3iv"), or "0" when its magnitudes over the
// first `dim` components add up to 0. Sets magnitudes below the display threshold to 0 and
// rounds the others to `round_factor` decimals, in the caller's vector: what is shown is what
// is kept.
TOLMARK_API std::string render_vector(ComponentVector& vector, int dim);

// The vector as it was rounded to be shown, written as a sum of terms ("2.5^ + 3iv"), or "0"
// when its magnitudes over the first `dim` components add up to 0.
TOLMARK_API std::string shown_text(const ComponentVector& vector, int dim);

// The text of a memory vector: "3.0^ 2.5iv " (positional digits, so that it reads back).
TOLMARK_API std::string memory_text(const ComponentVector& memory, int dim);

}  // namespace tolmark
