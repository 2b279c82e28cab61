/*
 * Carries out operations on values for the Python module and hands back each answer or refusal as
 * an outcome. Most operations pack their terms into a request, run it through the engine's
 * calculate on a fresh session and judge the answer by its shown entries; multiplication and the
 * dot product call the arithmetic directly. Refusals for dimension, zero divisor, axis and power
 * are settled before a request is built. A value holds its number twice, as a vector and as terms,
 * and both have to agree.
 */
#include "calculator.h"

#include <array>
#include <cmath>

#include "engine/request_rules.h"
#include "operations/multiply.h"
#include "operations/products.h"
#include "operations/roots.h"
#include "tolmark/check_input.h"
#include "tolmark/engine.h"
#include "tolmark/render.h"

namespace tolmark::python {

namespace {

// The terms are rebuilt from the signed components, because a result arrives as a vector only:
// components 3, 0, -2 give one term for component 0 and one for component 2.
Value value_of_result(const ComponentVector& result, int dim) {
    Value value{dim, result, {}};
    std::array<double, 4> components{};
    for (int c = 0; c < dim; ++c)
        components[c] = signed_value(result, c);
    terms_of_components(std::span(components).first(dim), value.terms);
    return value;
}

Outcome failure(Failure kind, std::string shown_line = {}) {
    Outcome outcome;
    outcome.failure = kind;
    outcome.shown_line = std::move(shown_line);
    return outcome;
}

Outcome refused(Refusal refusal) {
    Outcome outcome;
    outcome.failure = Failure::refused;
    outcome.refusal = std::move(refusal);
    return outcome;
}

Outcome refused(RefusalCode code, Field field) {
    return refused(Refusal{code, field, {}});
}

Outcome out_of_range_failure() {
    return failure(Failure::out_of_range);
}

// Carries out one request on a fresh session of the dimension; the shown result (rounded as
// shown) becomes the outcome.
Outcome compute(const Request& request, int dim) {
    Session session;
    session.dimension = dim;
    const Answer answer = calculate(request, session);
    for (const Shown& shown : answer.shown) {
        // In a division a shown line means there is no quotient, and its text is kept for the
        // caller. Lines of other operations are passed over and do not spoil the answer.
        if (shown.kind == Shown::Kind::line && request.operation == Operation::divide)
            return failure(Failure::no_quotient, shown.text);
        if (shown.kind == Shown::Kind::result && shown.out_of_range)
            return out_of_range_failure();
    }
    // The shown entries only decide on failure; the numbers themselves come from the answer's
    // result vector.
    Outcome outcome;
    outcome.value = value_of_result(answer.result, dim);
    return outcome;
}

Request request_of(Operation operation, const std::vector<Term>& first,
                   const std::vector<Term>& second) {
    Request request;
    request.operation = operation;
    request.operator_terms = first;
    request.operand_terms = second;
    return request;
}

// "/" refuses a divisor that is the single term 0 before it computes anything.
bool is_zero_divisor(const std::vector<Term>& divisor) {
    if (divisor.size() != 1 || divisor[0].magnitude != 0)
        return false;
    // A counter of 0 qualifies as it is, a value term only when it is up on component 0. A zero on
    // another component goes on to the engine.
    const Term& term = divisor[0];
    return term.is_counter() || (term.component == 0 && term.sign == Sign::up);
}

}  // namespace

// Replaces whatever the list held. Zero components are skipped, but when all are zero a single up
// 0 on component 0 is added, so the list never ends up empty.
void terms_of_components(std::span<const double> components, std::vector<Term>& terms) {
    terms.clear();
    terms.reserve(components.size());
    for (size_t c = 0; c < components.size(); ++c) {
        if (components[c] != 0)
            terms.push_back(
                {Term::Kind::value, std::fabs(components[c]), sign_of(components[c]), int(c)});
    }
    if (terms.empty())
        terms.push_back({Term::Kind::value, 0, Sign::up, 0});
}

// The loop does not check the count, so the caller must pass no more components than the vector
// has places.
Value value_from_components(std::span<const double> components) {
    Value value;
    value.dim = static_cast<int>(components.size());
    for (int c = 0; c < value.dim; ++c) {
        value.vector.mags[c] = std::fabs(components[c]);
        value.vector.signs[c] = sign_of(components[c]);
    }
    terms_of_components(components, value.terms);
    return value;
}

// The text is held to the rules for an operand of an addition. Of several unreadable terms only
// the first is reported. The range is checked on the sum, since terms that each fit, such as 1e308
// twice, can add up to infinity.
Outcome read_value(const std::string& text, int dim) {
    const CheckedLine checked = check_input(text, {Operation::add, dim, false, Field::operand});
    if (checked.refusal)
        return refused(*checked.refusal);
    ReadTerms read = read_terms(checked.texts);
    if (!read.unreadable.empty())
        return refused(read.unreadable.front(), Field::operand);
    Outcome outcome;
    outcome.value.dim = dim;
    outcome.value.vector = accumulate_terms(read.terms);
    // Moved only after accumulate_terms has read them. They stay as read, so their number need not
    // match the number of non-zero components.
    outcome.value.terms = std::move(read.terms);
    if (!in_range(outcome.value.vector, dim))
        return out_of_range_failure();
    return outcome;
}

std::vector<double> components_of(const Value& value) {
    std::vector<double> components;
    for (int c = 0; c < value.dim; ++c)
        components.push_back(signed_value(value.vector, c));
    return components;
}

std::string render(const Value& value) {
    // A copy is rendered, so the value keeps its own vector whatever rendering does to its
    // argument.
    ComponentVector shown = value.vector;
    return render_vector(shown, value.dim);
}

// Signs are turned in the vector and in the terms alike; turning one alone would make later
// operations disagree, as some read the vector and others the terms.
Value opposite(const Value& value) {
    Value turned_over = value;
    for (Sign& sign : turned_over.vector.signs)
        sign = turned(sign);
    for (Term& term : turned_over.terms)
        term.sign = turned(term.sign);
    return turned_over;
}

Outcome add(const std::vector<Term>& first, const std::vector<Term>& second, int dim) {
    return compute(request_of(Operation::add, first, second), dim);
}

// The "*" operation without its text, for speed: the same product, range check and rounding
// as it shows.
Outcome multiply(const std::vector<Term>& operator_terms, const std::vector<Term>& operand,
                 int dim) {
    // No deadline: a Python call runs to its end, as Python's own arithmetic does.
    ComponentVector product = *multiply_terms(operator_terms, operand, dim);
    if (!in_range(product))
        return out_of_range_failure();
    // Rounding precedes the building of terms, so a component that rounds to 0 leaves no term
    // behind.
    round_as_shown(product);
    Outcome outcome;
    outcome.value = value_of_result(product, dim);
    return outcome;
}

Outcome divide(const std::vector<Term>& divisor, const std::vector<Term>& dividend, int dim) {
    if (is_zero_divisor(divisor))
        return refused(RefusalCode::divide_by_zero, Field::operator_terms);
    return compute(request_of(Operation::divide, divisor, dividend), dim);
}

Outcome cross(const std::vector<Term>& first, const std::vector<Term>& second, int dim) {
    if (auto refusal = refused_in_dimension(Operation::cross, dim))
        return *refusal;
    return compute(request_of(Operation::cross, first, second), dim);
}

Outcome rotate(const std::vector<Term>& value, const std::vector<Term>& axis, double degrees,
               bool roticate, int dim) {
    const Operation operation = roticate ? Operation::rotication : Operation::rotation;
    if (auto refusal = refused_in_dimension(operation, dim))
        return *refusal;
    // Rotation divides by the axis magnitude: the request rules refuse a zero axis from R3.
    if (auto refusal = axis_refusal(axis, operation, dim, Edition::batch))
        return refused(*refusal);
    // Filled by hand because a rotation carries a value, an axis and degrees, not the operator and
    // operand terms that request_of sets.
    Request request;
    request.operation = operation;
    request.value = value;
    request.axis = axis;
    request.degrees = degrees;
    return compute(request, dim);
}

DotOutcome dot(const std::vector<Term>& first, const std::vector<Term>& second, int) {
    DotOutcome outcome;
    // What the "Dot" operation shows is the number text of this sum.
    outcome.dot = dot_product_of(first, second);
    // The sum stays in the outcome even when it is not finite, so the failure has to be looked at
    // first.
    if (!std::isfinite(outcome.dot))
        outcome.failure = out_of_range_failure();
    return outcome;
}

RootsOutcome roots(const Value& value, int power) {
    RootsOutcome outcome;
    const int dim = value.dim;
    // This counts terms, not non-zero components: in R4 two terms on the same component are
    // refused as well.
    if (dim > 3 && value.terms.size() > 1) {
        outcome.failure = refused(RefusalCode::root_of_several_terms, Field::expression);
        return outcome;
    }
    const PowerCheck check = check_power(std::to_string(power), value.terms, dim);
    if (check.refusal) {
        outcome.failure = refused(*check.refusal);
        return outcome;
    }
    Request request;
    request.operation = Operation::root;
    request.expression = value.terms;
    request.power = check.power;
    Session session;
    session.dimension = dim;
    const Answer answer = calculate(request, session);
    // Each result within range becomes one root. A line counts as "no root" only while none has
    // been collected.
    for (const Shown& shown : answer.shown) {
        if (shown.kind == Shown::Kind::result && shown.out_of_range)
            outcome.failure = out_of_range_failure();
        else if (shown.kind == Shown::Kind::result)
            outcome.roots.push_back(value_of_result(shown.vector, dim));
        else if (outcome.roots.empty())
            outcome.failure = failure(Failure::no_root, shown.text);
    }
    // One root is enough for success: with two roots in range and one out of range, the two are
    // returned and the failure is cleared.
    if (!outcome.roots.empty())
        outcome.failure = {};
    return outcome;
}

// Only the magnitude is kept, so -2 and 2 give the same term and a minus has to be carried by the
// caller.
Term counter_term(double number) {
    Term term;
    term.kind = Term::Kind::counter;
    term.magnitude = std::fabs(number);
    return term;
}

// Empty means the dimension has the operation; otherwise the refusal comes wrapped as an outcome
// that callers return unchanged.
std::optional<Outcome> refused_in_dimension(Operation operation, int dim) {
    if (auto refusal = dimension_refusal(operation, dim, Edition::batch))
        return refused(*refusal);
    return std::nullopt;
}

}  // namespace tolmark::python
