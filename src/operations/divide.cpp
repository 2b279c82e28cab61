/*
 * Divides the Operand by the Operator, either by plain scaling or by solving a small linear
 * system. divide first sums the request's terms into a target and a divisor. A Counter then goes
 * to counter_divide; any other divisor, if both sums are in range, goes through set_up_equations
 * and solve_equations, whose unknowns are the signed components of the quotient. The equations
 * carry their own text, so a failed solve can show them ahead of the zero quotient.
 */
#include "operations/divide.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "operations/shown.h"
#include "solvers/linear_system.h"
#include "notation/number_text.h"

namespace tolmark {

namespace {

const std::array<std::string, 4> variable_names{"x", "y", "z", "w"};

constexpr float infinity = std::numeric_limits<float>::infinity();

// The float nearest to a value, as the hardware rounds it. Beyond the float range the cast
// alone is undefined, so the rounding to infinity (from halfway past the largest float on) is
// done here.
float to_single(double value) {
    // Halfway between FLT_MAX (0x1.fffffep127) and 2^128. The tie itself rounds to even, which is
    // infinity, so the test against it is >= and not >.
    constexpr double overflow = 0x1.ffffffp127;
    // Tested first because a NaN fails both range comparisons below and would reach the cast
    // unchanged.
    if (std::isnan(value))
        return infinity;
    const float sign = value < 0 ? -1.0f : 1.0f;
    if (std::fabs(value) >= overflow)
        return sign * infinity;
    if (std::fabs(value) > FLT_MAX)
        return sign * FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace

ComponentVector counter_divide(const ComponentVector& target, double counter, int n) {
    ComponentVector quotient;
    for (int c = 0; c < n; ++c) {
        quotient.mags[c] = target.mags[c] / counter;
        quotient.signs[c] = target.signs[c];
    }
    return quotient;
}

DivisionEquations set_up_equations(const DimensionTables& tables, int n,
                                   const ComponentVector& target,
                                   const std::array<bool, 4>& target_received,
                                   const ComponentVector& divisor) {
    DivisionEquations equations;
    for (int e = 0; e < n; ++e) {
        std::string& text = equations.texts[e];
        for (int c = 0; c < n; ++c) {
            const double magnitude = divisor.mags[c];
            if (magnitude == 0)
                continue;
            for (int u = 0; u < n; ++u) {
                // The lookup tells in which equation the product of divisor component c and
                // unknown u lands, and with which sign; only those landing in e are kept. For 6^
                // by 2^ with n = 1 and a "+" lookup, the text grows from " " to " +2.0*x -6.0",
                // beside coefficient 2 and constant -6.
                const DivisionLookup lookup = division_lookup(tables, {c, divisor.signs[c]}, u);
                if (lookup.equation != e)
                    continue;
                text += lookup.sign + number_text(magnitude) + "*" + variable_names[u] + " ";
                equations.coefficients[e][u] += lookup.sign == '+' ? magnitude : -magnitude;
            }
        }
        // The target's part moves to this side: "+" for a "v" component, "-" otherwise.
        const bool down = target.signs[e] == Sign::down;
        text += down ? "+" : "-";
        if (target_received[e]) {
            text += number_text(target.mags[e]);
            equations.constants[e] = down ? target.mags[e] : -target.mags[e];
        } else {
            text += "0";
        }
    }
    return equations;
}

std::optional<std::array<float, 4>> solve_equations(const DivisionEquations& equations, int n) {
    bool any_variable = false;
    std::array<double, 4> right_side{0, 0, 0, 0};
    for (int e = 0; e < n; ++e) {
        for (int u = 0; u < n; ++u)
            any_variable = any_variable || equations.coefficients[e][u] != 0;
        // The constants stand on the left of the equations and change sign on the way to the
        // right: 2x - 6 = 0 becomes 2x = 6, so x is 3.
        right_side[e] = -equations.constants[e];
    }
    // A divisor that is zero in every component leaves nothing to solve for.
    if (!any_variable)
        return std::nullopt;
    const solvers::LinearSolution solution =
        solvers::solve_linear_system(n, equations.coefficients, right_side);
    // Only `none` counts as a failure; with any other kind the solver's values are taken as the
    // quotient.
    if (solution.kind == solvers::LinearSolutionKind::none)
        return std::nullopt;
    std::array<float, 4> values{0, 0, 0, 0};
    for (int u = 0; u < n; ++u)
        values[u] = to_single(solution.values[u]);
    return values;
}

std::string equations_list_text(const DivisionEquations& equations) {
    std::string list = "[";
    for (size_t e = 0; e < equations.texts.size(); ++e) {
        if (e > 0)
            list += ", ";
        list += "'" + equations.texts[e] + "'";
    }
    return list + "]";
}

Answer divide(const Request& request, Session& session) {
    const int n = session.dimension;
    Answer answer;

    ComponentVector target = working_vector();
    std::array<bool, 4> target_received{false, false, false, false};
    for (const Term& term : request.operand_terms) {
        if (term.is_counter() || term.component >= n)
            continue;  // validation lets no such term through
        add_term(target, term.magnitude, term.sign, term.component);
        // Kept apart from the magnitude, which cannot tell a component whose terms sum to 0
        // (written "0.0") from one without terms (written "0").
        target_received[term.component] = true;
    }

    ComponentVector divisor = working_vector();
    bool by_counter = false;
    for (const Term& term : request.operator_terms) {
        if (term.is_counter()) {
            // The Counter borrows slot 0 of the divisor; by_counter makes sure it is read as a
            // plain number and not as a component.
            divisor.mags[0] = term.magnitude;
            by_counter = true;
        } else if (term.component < n) {
            add_term(divisor, term.magnitude, term.sign, term.component);
        }
    }

    ComponentVector& quotient = answer.result;
    if (by_counter) {
        quotient = counter_divide(target, divisor.mags[0], n);
    } else if (!in_range(target, n) || !in_range(divisor, n)) {
        // Inputs whose sums overflow have no quotient to show, nor equations to print.
        quotient.mags[0] = infinity;
    } else {
        const DivisionEquations equations =
            set_up_equations(tables_for(n), n, target, target_received, divisor);
        const auto solution = solve_equations(equations, n);
        if (!solution) {
            answer.shown.push_back(shown_line(
                {"No solution found for these equations", equations_list_text(equations)}));
            answer.not_found = RefusalCode::no_quotient;
        }
        for (int c = 0; c < n; ++c) {
            // Set before the solution is tested, so a zero quotient is marked as 32-bit too.
            quotient.single[c] = true;
            if (!solution)
                continue;  // magnitude 0, untouched
            // The solved value carries the quotient's sign ("^" counted positive).
            const float value = (*solution)[c];
            quotient.mags[c] = std::fabs(value);
            // A solved -3 becomes magnitude 3 with Sign::down; a zero, even a negative one, comes
            // out as Sign::up.
            quotient.signs[c] = value < 0 ? Sign::down : Sign::up;
        }
    }
    answer.shown.push_back(show_vector(quotient, n));
    return answer;
}

}  // namespace tolmark
