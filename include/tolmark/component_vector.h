#pragma once

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "tolmark/export.h"
#include "tolmark/sign.h"
#include "tolmark/term.h"

namespace tolmark {

// A value of up to four components (plain, i, j, k): a magnitude and a sign each. `single`
// marks a magnitude held in 32 bits (a quotient of equation division): its rounding and
// number text are those of a float.
struct ComponentVector {
    std::array<double, 4> mags{0, 0, 0, 0};
    std::array<Sign, 4> signs{Sign::untouched, Sign::untouched, Sign::untouched, Sign::untouched};
    std::array<bool, 4> single{false, false, false, false};
};

// Magnitudes 0, every component untouched.
TOLMARK_API ComponentVector cleared_vector();

// The start of the working vectors of division and roots: magnitudes 0, signs "^".
TOLMARK_API ComponentVector working_vector();

// Adds a term `magnitude` `sign` to `component`: an untouched component takes the sign; the
// other sign takes away, and a magnitude that goes below 0 turns the component over. Inline:
// every term read is added so.
inline ComponentVector& add_term(ComponentVector& v, double magnitude, Sign sign, int c) {
    if (v.signs[c] == Sign::untouched)
        v.signs[c] = sign;
    if (v.signs[c] == sign) {
        v.mags[c] += magnitude;
    } else {
        v.mags[c] -= magnitude;
    }
    v.single[c] = false;
    if (v.mags[c] < 0) {
        v.mags[c] = -v.mags[c];
        v.signs[c] = sign;
    }
    return v;
}

// Every value term added into a cleared vector; Counters are skipped.
TOLMARK_API ComponentVector accumulate_terms(std::span<const Term> terms);

// The signed sum of two vectors over the first `dim` components.
TOLMARK_API ComponentVector add_two_vectors(const ComponentVector& first, const ComponentVector& second,
                                int dim);

// The value of a component as a signed number (up positive).
TOLMARK_API double signed_value(const ComponentVector& vector, int component);

// True when every magnitude is 0 (an axis with no direction).
TOLMARK_API bool is_zero(const ComponentVector& vector);

// True when the magnitudes of the first `count` components are finite.
inline bool in_range(const ComponentVector& vector, int count = 4) {
    for (int c = 0; c < count; ++c) {
        if (!std::isfinite(vector.mags[c]))
            return false;
    }
    return true;
}

}  // namespace tolmark
