#include "operations/roots.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

#include "operations/cube_root.h"
#include "values/check_input.h"
#include "values/number_text.h"
#include "values/opposite_values.h"
#include "values/print_results.h"
#include "values/term.h"

namespace {

// Up to ten roots are shown, one slot each; the power limit matches.
constexpr int max_power = 10;

bool digits_only(const std::string& text) {
    if (text.empty())
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A digits-only text as a number; one too long for an int saturates, which is out of range
// all the same.
int power_value(const std::string& digits) {
    int value = 0;
    for (char c : digits) {
        const int digit = c - '0';
        if (value > (INT_MAX - digit) / 10)
            return INT_MAX;
        value = value * 10 + digit;
    }
    return value;
}

// The terms written as a bracketed, quoted list: ['8^', '1i^'].
std::string term_list(const std::vector<std::string>& terms) {
    std::string text = "[";
    for (size_t i = 0; i < terms.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += "'" + terms[i] + "'";
    }
    return text + "]";
}

// The cube root as a double. The double-precision cbrt is often a unit in the last place off
// (27 gives 3.0000000000000004); the extended one, narrowed, is exact on exact cubes.
double real_cube_root(double value) {
    return static_cast<double>(std::cbrt(static_cast<long double>(value)));
}

// The R3 cube-root dialogue. The estimate is validated and shown but the search makes its own
// start, so nothing of it is kept.
void rough_estimate(CalculatorState& state) {
    if (!is_online(state))
        return;  // a request carries no estimate
    print_line(state,
               {"\nInput rough estimate of roots, default is cube-root of each individual term:"});
    const std::string line = read_input_line(state);
    if (!line.empty()) {
        check_input(state, line, "n");
        return;
    }
    const CheckedInput checked = check_input(state, state.unformatted_inp1, "n");
    const std::string list = term_list(checked.terms);
    std::string estimate;
    for (const std::string& text : checked.terms) {
        print_line(state, {"unformatted-inp1, term", state.unformatted_inp1, text, list});
        const Term term = clean_one_term(text);
        const std::string letter = term.component ? mag_table[*term.component] : "";
        estimate += number_text(real_cube_root(term.magnitude)) + letter + term.sign + " ";
    }
    print_line(state, {"Root estimated as:", estimate});
}

// A rounded root part as magnitude and sign; a zero, even a negative one, is "^".
std::pair<double, std::string> signed_part(double value) {
    const double rounded = round_to_factor(value);
    if (rounded < 0)
        return {-rounded, "v"};
    return {rounded == 0 ? 0.0 : rounded, "^"};
}

// A zero part is a positive zero, so that 4v 0iv has the argument of 4v.
double signed_part_value(const ComponentVector& target, int component) {
    if (target.mags[component] == 0)
        return 0.0;
    return signed_value(target, component);
}

}  // namespace

ComponentVector root_target(const std::vector<std::string>& terms) {
    ComponentVector target = working_vector();
    for (const std::string& text : terms) {
        if (text.empty())
            continue;
        const Term term = clean_one_term(text);
        if (term.status != "Good" || !term.component)
            continue;  // validation lets no such term through
        consolidate_input(term.magnitude, term.sign, *term.component, target);
    }
    return target;
}

std::string check_power(CalculatorState& state) {
    std::string text;
    if (is_online(state)) {
        print_line(state, {"\nInput power: "});
        text = read_input_line(state);
        state.inp_power_text = text;
    } else {
        text = state.inp_power_text;
    }
    if (text.empty()) {
        text = state.prev_power;
        if (is_online(state))
            print_line(state, {text});
    }

    std::string message;
    const int dim = dimension(state);
    if (!digits_only(text)) {
        message = "Power must be a digit";
    } else {
        state.prev_power = text;
        state.inp_power = power_value(text);
        // An even root of a negative value has no real answer; judged on the whole expression,
        // since its last term alone does not decide the sign.
        const ComponentVector target = root_target(state.inp1);
        const bool negative = target.signs[0] == "v" && target.mags[0] > 0;
        if (state.inp_power < 2 || state.inp_power > max_power) {
            message = "Root must be for power of 2 or greater and less than 11";
        } else if (dim == 1 && state.inp_power % 2 == 0 && negative) {
            message = "Cannot get an even root for a v Opposite Value";
        } else if (dim == 3 && state.inp_power > 3) {
            message = "For R3, only as far as cube roots are calculated at this stage.";
        } else if (dim == 3 && state.inp_power == 3) {
            rough_estimate(state);
        }
    }

    if (message.empty())
        return "Good";
    state.error = message;
    if (is_online(state))
        print_line(state, {"\n", message});
    return "Bad";
}

std::vector<std::complex<double>> root(std::complex<double> num, int r) {
    if (r < 1)
        return {};
    if (num == 0.0)
        return std::vector<std::complex<double>>(static_cast<size_t>(r), {0.0, 0.0});
    const double modulus = std::abs(num);
    double root_modulus = std::pow(modulus, 1.0 / r);
    if (!std::isfinite(modulus)) {
        // Finite parts whose modulus overflows: scale first, the root itself fits.
        const double scale = std::max(std::fabs(num.real()), std::fabs(num.imag()));
        root_modulus = std::pow(scale, 1.0 / r) * std::pow(std::abs(num / scale), 1.0 / r);
    }
    const double angle = std::arg(num) / r;
    const std::complex<double> w0(root_modulus * std::cos(angle), root_modulus * std::sin(angle));
    std::vector<std::complex<double>> roots{w0};
    for (int k = 1; k < r; ++k) {
        const double theta = 2 * std::numbers::pi * k / r;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        roots.emplace_back(w0.real() * c - w0.imag() * s, w0.imag() * c + w0.real() * s);
    }
    return roots;
}

std::vector<std::complex<double>> r1_2_root(const ComponentVector& target, int r) {
    return root({signed_part_value(target, 0), signed_part_value(target, 1)}, r);
}

std::array<double, 4> r3_4_root(CalculatorState& state, const ComponentVector& target) {
    const int dim = dimension(state);
    ComponentVector& result = state.result_vector;
    for (int c = 0; c < dim; ++c) {
        result.mags[c] = std::pow(target.mags[c], 1.0 / state.inp_power);
        result.signs[c] = target.signs[c];
    }
    state.solution_found_overall = "n";
    std::array<double, 4> rounded = result.mags;
    for (int c = 0; c < dim; ++c) {
        rounded[c] = round_to_factor(result.mags[c]);
        if (rounded[c] != 0)
            state.solution_found_overall = "y";
    }
    if (state.solution_found_overall == "y") {
        for (int c = 0; c < dim; ++c)
            result.mags[c] = rounded[c];
        print_results(state, result, "results");
    }
    return result.mags;
}

void take_roots(CalculatorState& state) {
    const int r = state.inp_power;
    if (r < 2 || r > max_power)
        return;  // the power check accepts no other power
    const ComponentVector target = root_target(state.inp1);
    const int dim = dimension(state);
    if (dim == 3 && r == 3) {
        state.solution_found_overall = "n";
        cube_root(state, target);
        return;
    }
    if (dim == 4 || (dim == 3 && r == 2)) {
        r3_4_root(state, target);
        return;
    }
    if (dim == 3)
        return;  // higher roots are refused in R3

    if (!std::isfinite(target.mags[0]) || !std::isfinite(target.mags[1])) {
        // A value too large to hold has no roots to show; print_results says so.
        ComponentVector overflow = target;
        print_results(state, overflow, "results");
        return;
    }
    std::array<ComponentVector, max_power> root_slots;
    size_t shown = 0;
    for (const std::complex<double>& w : r1_2_root(target, r)) {
        const auto [real_mag, real_sign] = signed_part(w.real());
        const auto [imag_mag, imag_sign] = signed_part(w.imag());
        if (dim == 1 && imag_mag != 0)
            continue;  // R1 shows the real roots only
        ComponentVector& slot = root_slots[shown++];
        slot.mags[0] = real_mag;
        slot.signs[0] = real_sign;
        if (dim == 2) {
            slot.mags[1] = imag_mag;
            slot.signs[1] = imag_sign;
        }
        print_results(state, slot, "results");
    }
    if (shown > 0)
        state.result_vector = root_slots[0];
}
