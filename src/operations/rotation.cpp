#include "operations/rotation.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "operations/products.h"
#include "math/portable_math.h"
#include "operations/shown.h"
#include "notation/number_text.h"
#include "tolmark/render.h"

namespace tolmark {

namespace {

// The length of the first `count` magnitudes, and each magnitude divided by it. Squares that
// leave the range of a double are taken relative to the largest magnitude instead, so that
// every axis with a non-zero magnitude has a finite unit direction (its length may still be
// too large to hold).
double vector_length(const ComponentVector& vector, int count, std::array<double, 4>& units) {
    double sum = 0;
    double largest = 0;
    for (int c = 0; c < count; ++c) {
        sum += vector.mags[c] * vector.mags[c];
        largest = std::fmax(largest, vector.mags[c]);
    }
    units = {0, 0, 0, 0};
    if (largest == 0)
        return 0;
    if (std::isfinite(sum) && sum >= DBL_MIN) {
        const double length = std::sqrt(sum);
        for (int c = 0; c < count; ++c)
            units[c] = vector.mags[c] / length;
        return length;
    }
    double scaled = 0;
    for (int c = 0; c < count; ++c) {
        units[c] = vector.mags[c] / largest;
        scaled += units[c] * units[c];
    }
    const double root = std::sqrt(scaled);
    for (int c = 0; c < count; ++c)
        units[c] /= root;
    return largest * root;
}

// A value the range of a double cannot hold, shown as out of range, never as a number.
ComponentVector out_of_range() {
    ComponentVector v = cleared_vector();
    v.mags[0] = std::numeric_limits<double>::infinity();
    return v;
}

// The unit axis, as terms (for the dot product) and as a vector (for the cross products).
struct UnitAxis {
    std::vector<Term> terms;
    ComponentVector vector = cleared_vector();
    std::array<double, 4> mags{0, 0, 0, 0};
};

UnitAxis unit_axis(const ComponentVector& axis, int dim, double& length) {
    UnitAxis unit;
    length = vector_length(axis, dim, unit.mags);
    for (int c = 0; c < dim; ++c) {
        if (unit.mags[c] == 0)
            continue;
        Term term;
        term.magnitude = unit.mags[c];
        term.sign = axis.signs[c];
        term.component = c;
        unit.terms.push_back(term);
        add_term(unit.vector, term.magnitude, term.sign, c);
    }
    return unit;
}

// The projection of the value on the axis: k times the unit axis, where k is their dot
// product; its signs follow the axis, turned when k is negative.
ComponentVector projection_on_axis(const ComponentVector& axis, const UnitAxis& unit, double k,
                                   int dim) {
    ComponentVector projection = cleared_vector();
    for (int c = 0; c < dim; ++c) {
        projection.mags[c] = std::fabs(k * unit.mags[c]);
        projection.signs[c] = k > 0   ? axis.signs[c]
                              : k < 0 ? turned(axis.signs[c])
                                      : Sign::cancelled;
    }
    return projection;
}

// The vector times a factor that may be negative (a negative factor turns the signs).
void scale(ComponentVector& v, double factor, int dim) {
    for (int c = 0; c < dim; ++c) {
        v.mags[c] *= factor;
        if (factor < 0) {
            v.mags[c] = -v.mags[c];
            v.signs[c] = turned(v.signs[c]);
        }
    }
}

// The components of a vector that are not zero, as a vector of their own: a cross product
// takes only the components that received a term.
ComponentVector nonzero_part(const ComponentVector& v, int dim) {
    ComponentVector part = cleared_vector();
    for (int c = 0; c < dim; ++c) {
        if (v.mags[c] != 0)
            add_term(part, v.mags[c], v.signs[c], c);
    }
    return part;
}

}  // namespace

double rotation_radians(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    if (std::isfinite(radians))
        return radians;
    // Degrees near the top of the double range overflow when multiplied by pi first.
    return degrees / 180 * std::numbers::pi;
}

Answer rotate_about_point(const Request& request, Session&) {
    Answer answer;
    const ComponentVector value = accumulate_terms(request.value);
    const ComponentVector point = accumulate_terms(request.axis);

    std::array<double, 4> units;
    const double r = vector_length(point, 2, units);
    const double dx = signed_value(value, 0) - signed_value(point, 0);
    const double dy = signed_value(value, 1) - signed_value(point, 1);
    const double angle = rotation_radians(request.degrees);
    const double x = dx * math::cos(angle) - dy * math::sin(angle) + signed_value(point, 0);
    const double y = dy * math::cos(angle) + dx * math::sin(angle) + signed_value(point, 1);

    // fabs also turns a negative zero into a plain zero, which is up.
    double x_mag = std::fabs(x);
    double y_mag = std::fabs(y);
    if (request.operation == Operation::rotication) {
        x_mag *= r;
        y_mag *= r;
        const double dy_mag = std::fabs(dy);
        if (!std::isfinite(dy_mag) || !std::isfinite(x_mag) || !std::isfinite(y_mag)) {
            answer.result = out_of_range();
            return answer;
        }
        answer.shown.push_back(
            shown_line({"Rotication result_mags", "[0, " + number_text(dy_mag) + ", 0, 0]",
                        number_text(x_mag), number_text(y_mag)}));
    }
    answer.result.mags[0] = x_mag;
    answer.result.signs[0] = sign_of(x);
    answer.result.mags[1] = y_mag;
    answer.result.signs[1] = sign_of(y);
    return answer;
}

// Rodrigues' formula, v' = (k.v) k + cos(a) (w x k) + sin(a) w with w = k x v, in the
// calculator's own products.
ComponentVector rotate_about_axis(const ComponentVector& axis, const std::vector<Term>& value_terms,
                                  double degrees, bool roticate, int dim) {
    const ComponentVector value = accumulate_terms(value_terms);
    // A zero axis (refused before it gets here) has no direction: nothing turns.
    double length = 0;
    const UnitAxis unit = unit_axis(axis, dim, length);
    const double k = dot_product_of(unit.terms, value_terms);
    const ComponentVector projection = projection_on_axis(axis, unit, k, dim);
    const double angle = rotation_radians(degrees);

    ComponentVector w = cross_product_of(unit.vector, value, dim);
    bool w_nonzero = false;
    for (int c = 0; c < dim; ++c)
        w_nonzero = w_nonzero || w.mags[c] != 0;
    ComponentVector x = w_nonzero ? cross_product_of(nonzero_part(w, dim), unit.vector, dim) : w;
    // Overflowed products would otherwise vanish in the sums below.
    if (!std::isfinite(angle) || !std::isfinite(k) || !in_range(w, dim) || !in_range(x, dim))
        return out_of_range();

    scale(x, math::cos(angle), dim);
    ComponentVector rotated = add_two_vectors(projection, x, dim);

    const double sine = math::sin(angle);
    scale(w, sine, dim);
    if (sine >= 0) {
        for (int c = 0; c < dim; ++c) {
            if (w.mags[c] < display_threshold) {
                w.mags[c] = 0;
                w.signs[c] = Sign::cancelled;
            }
        }
    }
    rotated = add_two_vectors(rotated, w, dim);

    ComponentVector result = cleared_vector();
    for (int c = 0; c < dim; ++c) {
        result.mags[c] = roticate ? rotated.mags[c] * length : rotated.mags[c];
        result.signs[c] = rotated.signs[c];
    }
    return result;
}

Answer rotate(const Request& request, Session& session) {
    const int dim = session.dimension;
    Answer answer;
    if (dim >= 3) {
        answer.result =
            rotate_about_axis(accumulate_terms(request.axis), request.value, request.degrees,
                              request.operation == Operation::rotication, dim);
    } else {
        answer = rotate_about_point(request, session);
    }
    answer.shown.push_back(show_vector(answer.result, dim));
    return answer;
}

}  // namespace tolmark
