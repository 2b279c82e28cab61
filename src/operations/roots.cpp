#include "operations/roots.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

#include "notation/number_text.h"
#include "math/portable_math.h"
#include "tolmark/opposite_values.h"
#include "operations/cube_root.h"
#include "operations/shown.h"
#include "tolmark/limits.h"

namespace tolmark {

namespace {

// Up to ten roots are shown, one slot each; the power limit matches.
constexpr int max_power = static_cast<int>(limit(Limit::root_power));

// A digits-only text as a number; one too long for an int saturates, which is out of range
// all the same.
int power_value(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        const int digit = c - '0';
        if (value > (INT_MAX - digit) / 10)
            return INT_MAX;
        value = value * 10 + digit;
    }
    return value;
}

// A rounded root part as magnitude and sign; a zero, even a negative one, is "^".
std::pair<double, Sign> signed_part(double value) {
    const double rounded = round_to_factor(value);
    if (rounded < 0)
        return {-rounded, Sign::down};
    return {rounded == 0 ? 0.0 : rounded, Sign::up};
}

// A zero part is a positive zero, so that 4v 0iv has the argument of 4v.
double signed_part_value(const ComponentVector& target, int component) {
    if (target.mags[component] == 0)
        return 0.0;
    return signed_value(target, component);
}

// The power as a refusal quotes it: a digits-only line as its whole number ("011" gives "11"),
// done on the text so that no length of line can overflow.
std::string power_as_quoted(std::string_view line) {
    if (!is_whole_number(line))
        return std::string(line);
    const size_t first = line.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(line.substr(first));
}

}  // namespace

ComponentVector root_target(std::span<const Term> expression) {
    ComponentVector target = working_vector();
    for (const Term& term : expression) {
        if (!term.is_counter())  // validation lets no Counter through
            add_term(target, term.magnitude, term.sign, term.component);
    }
    return target;
}

PowerCheck check_power(std::string_view text, std::span<const Term> expression, int dim) {
    PowerCheck check;
    // The batch edition's message quotes the power: a digits-only line as its whole number.
    auto refuse = [&check, text](RefusalCode code) {
        check.refusal = Refusal{code, Field::power, power_as_quoted(text)};
        return check;
    };
    if (!is_whole_number(text))
        return refuse(RefusalCode::power_not_digits);
    check.power = power_value(text);
    // An even root of a negative value has no real answer; judged on the whole expression,
    // since its last term alone does not decide the sign.
    const ComponentVector target = root_target(expression);
    const bool negative = target.signs[0] == Sign::down && target.mags[0] > 0;
    if (check.power < 2 || check.power > max_power)
        return refuse(RefusalCode::power_out_of_range);
    if (dim == 1 && check.power % 2 == 0 && negative)
        return refuse(RefusalCode::even_root_of_negative);
    if (dim == 3 && check.power > 3)
        return refuse(RefusalCode::power_beyond_cube);
    return check;
}

// A cube root that is exact on exact cubes (27 gives 3, not 3.0000000000000004).
double real_cube_root(double value) {
    return math::exact_cbrt(value);
}

std::string cube_root_estimate(const Term& term) {
    std::string text = number_text(real_cube_root(term.magnitude));
    text.append(component_letter(term.component)).append(sign_text(term.sign));
    return text;
}

std::vector<std::complex<double>> root(std::complex<double> num, int r) {
    if (r < 1)
        return {};
    if (num == 0.0)
        return std::vector<std::complex<double>>(static_cast<size_t>(r), {0.0, 0.0});
    const double modulus = math::modulus(num);
    double root_modulus = math::pow(modulus, 1.0 / r);
    if (!std::isfinite(modulus)) {
        // Finite parts whose modulus overflows: scale first, the root itself fits.
        const double scale = std::max(std::fabs(num.real()), std::fabs(num.imag()));
        root_modulus = math::pow(scale, 1.0 / r) * math::pow(math::modulus(num / scale), 1.0 / r);
    }
    const double angle = math::argument(num) / r;
    const std::complex<double> w0(root_modulus * math::cos(angle), root_modulus * math::sin(angle));
    std::vector<std::complex<double>> roots{w0};
    for (int k = 1; k < r; ++k) {
        const double theta = 2 * std::numbers::pi * k / r;
        const double c = math::cos(theta);
        const double s = math::sin(theta);
        roots.emplace_back(w0.real() * c - w0.imag() * s, w0.imag() * c + w0.real() * s);
    }
    return roots;
}

std::vector<std::complex<double>> r1_2_root(const ComponentVector& target, int r) {
    return root({signed_part_value(target, 0), signed_part_value(target, 1)}, r);
}

Answer component_roots(const ComponentVector& target, int power, int dim) {
    Answer answer;
    ComponentVector& result = answer.result;
    for (int c = 0; c < dim; ++c) {
        result.mags[c] = math::pow(target.mags[c], 1.0 / power);
        result.signs[c] = target.signs[c];
    }
    // Roots that all round to zero are not shown, and stay unrounded.
    bool any = false;
    for (int c = 0; c < dim; ++c)
        any = any || round_to_factor(result.mags[c]) != 0;
    if (any) {
        for (int c = 0; c < dim; ++c)
            result.mags[c] = round_to_factor(result.mags[c]);
        answer.shown.push_back(show_vector(result, dim));
    }
    return answer;
}

namespace {

// R1 and R2: every complex root of the plain and i components, R1 showing the real ones.
Answer complex_roots(const ComponentVector& target, int r, int dim) {
    Answer answer;
    if (!std::isfinite(target.mags[0]) || !std::isfinite(target.mags[1])) {
        // A value too large to hold has no roots to show, only that it is out of range.
        ComponentVector overflow = target;
        answer.shown.push_back(show_vector(overflow, dim));
        return answer;
    }
    bool first = true;
    for (const std::complex<double>& w : r1_2_root(target, r)) {
        const auto [real_mag, real_sign] = signed_part(w.real());
        const auto [imag_mag, imag_sign] = signed_part(w.imag());
        if (dim == 1 && imag_mag != 0)
            continue;  // R1 shows the real roots only
        ComponentVector slot;
        slot.mags[0] = real_mag;
        slot.signs[0] = real_sign;
        if (dim == 2) {
            slot.mags[1] = imag_mag;
            slot.signs[1] = imag_sign;
        }
        answer.shown.push_back(show_vector(slot, dim));
        if (first)
            answer.result = slot;
        first = false;
    }
    return answer;
}

}  // namespace

Answer take_roots(const Request& request, Session& session) {
    const int r = request.power;
    const int dim = session.dimension;
    if (r < 2 || r > max_power)
        return {};  // the power check accepts no other power
    const ComponentVector target = root_target(request.expression);
    if (dim == 3 && r == 3)
        return cube_root(target, received_components(request.expression), request.deadline);
    if (dim == 4 || (dim == 3 && r == 2))
        return component_roots(target, r, dim);
    if (dim == 3)
        return {};  // higher roots are refused in R3
    return complex_roots(target, r, dim);
}

}  // namespace tolmark
