#include "operations/rotation.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "operations/products.h"
#include "values/number_text.h"
#include "values/opposite_values.h"
#include "values/print_results.h"
#include "values/term.h"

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

// A value the range of a double cannot hold is shown as out of range, never as a number.
void result_out_of_range(CalculatorState& state) {
    state.result_vector = cleared_vector();
    state.result_vector.mags[0] = std::numeric_limits<double>::infinity();
}

bool finite_over(const ComponentVector& vector, int dim) {
    for (int c = 0; c < dim; ++c) {
        if (!std::isfinite(vector.mags[c]))
            return false;
    }
    return true;
}

}  // namespace

double rotation_radians(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    if (std::isfinite(radians))
        return radians;
    // Degrees near the top of the double range overflow when multiplied by pi first.
    return degrees / 180 * std::numbers::pi;
}

void calculate_rotation_r2(CalculatorState& state) {
    const ComponentVector value = accumulate_terms(state.inp2);
    state.axis_vector = accumulate_terms(state.inp1);
    const ComponentVector& point = state.axis_vector;

    std::array<double, 4> units;
    const double r = vector_length(point, 2, units);
    const double dx = signed_value(value, 0) - signed_value(point, 0);
    const double dy = signed_value(value, 1) - signed_value(point, 1);
    const double angle = rotation_radians(state.inp_degrees);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = dx * c - dy * s + signed_value(point, 0);
    const double y = dy * c + dx * s + signed_value(point, 1);

    // fabs also turns a negative zero into a plain zero, which is up.
    double x_mag = std::fabs(x);
    double y_mag = std::fabs(y);
    const std::string x_sign = x < 0 ? "v" : "^";
    const std::string y_sign = y < 0 ? "v" : "^";
    if (state.operation == "Rotication") {
        x_mag *= r;
        y_mag *= r;
        const double dy_mag = std::fabs(dy);
        if (!std::isfinite(dy_mag) || !std::isfinite(x_mag) || !std::isfinite(y_mag)) {
            result_out_of_range(state);
            return;
        }
        print_line(state, {"Rotication result_mags", "[0, " + number_text(dy_mag) + ", 0, 0]",
                           number_text(x_mag), number_text(y_mag)});
    }

    state.result_vector = cleared_vector();
    state.result_vector.mags[0] = x_mag;
    state.result_vector.signs[0] = x_sign;
    state.result_vector.mags[1] = y_mag;
    state.result_vector.signs[1] = y_sign;
}

void calculate_rotation(CalculatorState& state) {
    const int dim = dimension(state);
    const ComponentVector& axis = state.axis_vector;

    // A zero axis (refused before it gets here) has no direction: nothing turns.
    std::array<double, 4> unit_mags;
    const double n = vector_length(axis, dim, unit_mags);
    // The unit axis is kept as numbers: a text of a small magnitude would be in exponent form,
    // which does not read back as a term.
    std::vector<Term> unit_terms;
    ComponentVector unit = cleared_vector();
    for (int c = 0; c < dim; ++c) {
        if (unit_mags[c] == 0)
            continue;
        Term term;
        term.magnitude = unit_mags[c];
        term.sign = axis.signs[c];
        term.component = c;
        term.opposite = opposite_of(c, axis.signs[c]);
        unit_terms.push_back(term);
        add_terms(term.magnitude, term.sign, term.opposite, unit, c);
    }

    std::vector<Term> value_terms;
    for (const std::string& text : state.inp2) {
        if (!text.empty() && text != " ")
            value_terms.push_back(clean_one_term(text));
    }
    const ComponentVector value = accumulate_terms(state.inp2);

    const double k = calculate_dot_product(unit_terms, value_terms);

    // The projection of the value on the axis.
    ComponentVector projection = cleared_vector();
    for (int c = 0; c < dim; ++c) {
        projection.mags[c] = std::fabs(k * unit_mags[c]);
        if (k > 0) {
            projection.signs[c] = axis.signs[c];
        } else if (k < 0) {
            projection.signs[c] = turn_sign(axis.signs[c]);
        } else {
            projection.signs[c] = "";
        }
    }

    const double angle = rotation_radians(state.inp_degrees);
    const double cosine = std::cos(angle);

    state.result_vector = cleared_vector();
    ComponentVector w = calculate_cross_product(state, unit, value);

    state.result_vector = cleared_vector();
    bool w_nonzero = false;
    for (int c = 0; c < dim; ++c)
        w_nonzero = w_nonzero || w.mags[c] != 0;
    ComponentVector x = w;
    if (w_nonzero) {
        ComponentVector w_operator = cleared_vector();
        for (int c = 0; c < dim; ++c) {
            if (w.mags[c] != 0)
                add_terms(w.mags[c], w.signs[c], opposite_of(c, w.signs[c]), w_operator, c);
        }
        x = calculate_cross_product(state, w_operator, unit);
    }
    // Overflowed products would otherwise vanish in the sums below.
    if (!std::isfinite(angle) || !std::isfinite(k) || !finite_over(w, dim) ||
        !finite_over(x, dim)) {
        result_out_of_range(state);
        return;
    }

    for (int c = 0; c < dim; ++c) {
        x.mags[c] *= cosine;
        if (cosine < 0) {
            x.mags[c] = -x.mags[c];
            x.signs[c] = turn_sign(x.signs[c]);
        }
    }
    ComponentVector rotated = add_two_vectors(projection, x, dim);

    const double sine = std::sin(angle);
    for (int c = 0; c < dim; ++c) {
        w.mags[c] *= sine;
        if (sine < 0) {
            w.mags[c] = -w.mags[c];
            w.signs[c] = turn_sign(w.signs[c]);
        } else if (w.mags[c] > -0.00001 && w.mags[c] < 0.00001) {
            w.mags[c] = 0;
            w.signs[c] = "";
        }
    }
    rotated = add_two_vectors(rotated, w, dim);

    if (state.operation == "Rotication") {
        for (int c = 0; c < dim; ++c)
            rotated.mags[c] *= n;
    }
    state.result_vector = cleared_vector();
    for (int c = 0; c < dim; ++c) {
        state.result_vector.mags[c] = rotated.mags[c];
        state.result_vector.signs[c] = rotated.signs[c];
    }
}

void rotate(CalculatorState& state) {
    if (dimension(state) >= 3) {
        calculate_rotation(state);
    } else {
        calculate_rotation_r2(state);
    }
    print_results(state, state.result_vector, "results");
}
