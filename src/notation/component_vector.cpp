/*
 * Builds and combines vectors that hold a magnitude, a sign and a 32-bit flag for each component,
 * with direction kept in the sign and not in the number. accumulate_terms folds parsed terms into
 * a cleared vector, while add_two_vectors joins two finished ones component by component.
 * signed_value and is_zero read such a vector without changing it.
 */
#include "tolmark/component_vector.h"

namespace tolmark {

ComponentVector cleared_vector() {
    return ComponentVector{};
}

ComponentVector working_vector() {
    ComponentVector v;
    v.signs.fill(Sign::up);
    return v;
}

ComponentVector accumulate_terms(std::span<const Term> terms) {
    ComponentVector vector = cleared_vector();
    for (const Term& term : terms) {
        // A counter is a bare number with no Opposite Value after it, so it adds nothing to the
        // vector.
        if (!term.is_counter())
            add_term(vector, term.magnitude, term.sign, term.component);
    }
    return vector;
}

ComponentVector add_two_vectors(const ComponentVector& first, const ComponentVector& second,
                                int dim) {
    // Components from dim upward are not written below and keep the state of a fresh
    // ComponentVector.
    ComponentVector sum;
    for (int c = 0; c < dim; ++c) {
        const double a = first.mags[c];
        const double b = second.mags[c];
        const Sign sa = first.signs[c];
        const Sign sb = second.signs[c];
        // Two 32-bit magnitudes give a 32-bit one; with a double the sum is a double.
        const bool single = first.single[c] && second.single[c];
        auto combine = [single](double x, double y, bool add) {
            if (single) {
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                return static_cast<double>(add ? fx + fy : fx - fy);
            }
            return add ? x + y : x - y;
        };
        // A zero side hands the other side's sign and width through unchanged: a 32-bit 2 plus a
        // 64-bit 0 stays 32-bit. If both are zero, the first vector's sign and width are kept.
        if (b == 0) {
            sum.mags[c] = a;
            sum.signs[c] = sa;
            sum.single[c] = first.single[c];
        } else if (a == 0) {
            sum.mags[c] = b;
            sum.signs[c] = sb;
            sum.single[c] = second.single[c];
        } else if (sa != sb) {
            sum.single[c] = single;
            // Taking the smaller from the larger keeps the magnitude from going negative: 3^ plus
            // 5v gives 5 - 3 = 2 with the sign v.
            if (a > b) {
                sum.mags[c] = combine(a, b, false);
                sum.signs[c] = sa;
            } else if (b > a) {
                sum.mags[c] = combine(b, a, false);
                sum.signs[c] = sb;
            } else {
                sum.mags[c] = 0;
                sum.signs[c] = Sign::cancelled;
            }
        } else {
            sum.mags[c] = combine(a, b, true);
            sum.signs[c] = sb;
            sum.single[c] = single;
        }
    }
    return sum;
}

double signed_value(const ComponentVector& vector, int component) {
    return vector.signs[component] == Sign::down ? -vector.mags[component] : vector.mags[component];
}

bool is_zero(const ComponentVector& vector) {
    for (double m : vector.mags) {
        if (m != 0)
            return false;
    }
    return true;
}

}  // namespace tolmark
