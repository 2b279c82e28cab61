/*
 * Does signed arithmetic on vectors that hold each component as a magnitude and a separate sign,
 * "^" or "v". Terms are accumulated one at a time into a vector the caller owns, while whole
 * vectors are added into a new one. Both ways subtract when the signs differ and let the larger
 * side give the sign, so non-negative input leaves non-negative magnitudes.
 */
#include "values/component_vector.h"

#include "values/opposite_values.h"

ComponentVector cleared_vector() {
    return ComponentVector{};
}

ComponentVector working_vector() {
    ComponentVector v;
    v.signs = {"^", "^", "^", "^"};
    v.opposites = {"^", "i^", "j^", "k^"};
    return v;
}

namespace {

// Steps shared by both accumulation rules; true when the component turned over.
bool accumulate(double magnitude, const std::string& sign, ComponentVector& v, int c) {
    // A blank sign means none is set yet; taking the term's sign here makes the next test add the
    // magnitude.
    if (v.signs[c] == " ")
        v.signs[c] = sign;
    if (v.signs[c] == sign) {
        v.mags[c] += magnitude;
    } else {
        v.mags[c] -= magnitude;
    }
    v.single[c] = false;
    // The term outweighed the component: "^" 2 with "v" 5 gives -3, stored as "v" 3. An exact zero
    // keeps the old sign.
    if (v.mags[c] < 0) {
        v.mags[c] = -v.mags[c];
        v.signs[c] = sign;
        return true;
    }
    return false;
}

}  // namespace

ComponentVector& add_terms(double magnitude, const std::string& sign,
                           const std::string& /*opposite*/, ComponentVector& vector,
                           int component) {
    accumulate(magnitude, sign, vector, component);
    vector.opposites[component] = opposite_of(component, vector.signs[component]);
    return vector;
}

ComponentVector& consolidate_input(double magnitude, const std::string& sign, int component,
                                   ComponentVector& vector) {
    // Unlike in add_terms, the opposite is rewritten only on a turnover, so a sign that replaced a
    // blank leaves it as it was.
    if (accumulate(magnitude, sign, vector, component)) {
        vector.opposites[component] = opposite_of(component, sign);
    }
    return vector;
}

ComponentVector add_two_vectors(const ComponentVector& first, const ComponentVector& second,
                                int dim) {
    ComponentVector sum;
    for (int c = 0; c < dim; ++c) {
        const double a = first.mags[c];
        const double b = second.mags[c];
        const std::string& sa = first.signs[c];
        const std::string& sb = second.signs[c];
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
        // Zero sides are handled before signs are compared, so the other side's sign and width are
        // copied unchanged.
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
            if (a > b) {
                sum.mags[c] = combine(a, b, false);
                sum.signs[c] = sa;
            } else if (b > a) {
                sum.mags[c] = combine(b, a, false);
                sum.signs[c] = sb;
            } else {
                sum.mags[c] = 0;
                // Equal magnitudes cancel to an empty sign, which is not the blank that accumulate
                // replaces.
                sum.signs[c] = "";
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
    // Only "v" negates; an empty or blank sign reads as positive.
    return vector.signs[component] == "v" ? -vector.mags[component] : vector.mags[component];
}
