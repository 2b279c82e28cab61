// Each operation of an expression is the engine's own. "+" and "*" call the engine's sum and
// product of terms directly, and nothing is rendered until the statement ends; the others build
// a Request from the values' terms, hand it to `calculate`, and take the result before it was
// rounded for showing.
#include "engine/expression_values.h"

#include <cmath>

#include "operations/multiply.h"
#include "operations/products.h"
#include "operations/roots.h"
#include "operations/shown.h"

namespace tolmark::detail {

namespace {

Term plain_term(double magnitude, Sign sign, int component = 0) {
    Term term;
    term.magnitude = magnitude;
    term.sign = sign;
    term.component = component;
    return term;
}

Term counter_term(double magnitude) {
    Term term;
    term.kind = Term::Kind::counter;
    term.magnitude = magnitude;
    return term;
}

// The Operator of "*" and "/": a bare number standing alone is their Counter, kept in
// `counter`; any other value gives its terms.
std::span<const Term> operator_terms(const Value& value, Term& counter) {
    if (!value.counter)
        return value.terms.span();
    counter = counter_term(*value.counter);
    return {&counter, 1};
}

bool near(double exact, double rounded) {
    return std::fabs(exact - rounded) <= 1e-5 * std::fmax(1.0, std::fabs(rounded));
}

void set_signed(ComponentVector& vector, int component, double value) {
    vector.mags[component] = std::fabs(value);
    vector.signs[component] = sign_of(value);
}

// The Root operation rounds the roots it shows. A calculation that goes on takes the same root
// unrounded: the one of the exact roots that rounds to it.
ComponentVector unrounded_root(const ComponentVector& shown, std::span<const Term> terms, int power,
                               int dim) {
    const ComponentVector target = root_target(terms);
    if (dim <= 2) {
        for (const std::complex<double>& w : r1_2_root(target, power)) {
            if (!near(w.real(), signed_value(shown, 0)) ||
                (dim == 2 && !near(w.imag(), signed_value(shown, 1))))
                continue;
            ComponentVector exact = cleared_vector();
            set_signed(exact, 0, w.real());
            if (dim == 2)
                set_signed(exact, 1, w.imag());
            return exact;
        }
        return shown;
    }
    if (dim == 3 && power != 2)
        return shown;  // the cube root's search gives its root as checked
    ComponentVector exact = shown;
    for (int c = 0; c < dim; ++c) {
        const double magnitude = std::pow(target.mags[c], 1.0 / power);
        if (!near(magnitude, shown.mags[c]))
            return shown;
        exact.mags[c] = magnitude;
    }
    return exact;
}

void check_in_range(const ComponentVector& vector, int dim, int column) {
    if (!in_range(vector, dim))
        fail_out_of_range(column);
}

}  // namespace

void make_literal(Value& value) {
    const std::span<Term> terms = value.terms.span();
    if (terms.size() == 1 && terms[0].is_counter())
        value.counter = terms[0].magnitude;
    for (Term& term : terms) {
        if (term.is_counter())
            term = plain_term(term.magnitude, Sign::up);
    }
    value.vector = accumulate_terms(terms);
}

Value vector_value(const ComponentVector& vector) {
    Value value;
    value.vector = vector;
    return value;
}

void spell_out(Value& value) {
    if (!value.terms.empty())
        return;
    const ComponentVector& vector = value.vector;
    for (int c = 0; c < 4; ++c) {
        if (vector.mags[c] != 0 && is_signed(vector.signs[c]))
            value.terms.push_back(plain_term(vector.mags[c], vector.signs[c], c));
    }
    // A line is never empty: zero is written 0^.
    if (value.terms.empty())
        value.terms.push_back(plain_term(0, Sign::up));
}

void ValueOperations::check_deadline(int column) const {
    // Without a deadline there is no need to read the clock.
    if (deadline_ != std::chrono::steady_clock::time_point::max() &&
        std::chrono::steady_clock::now() > deadline_)
        fail_at(ExpressionErrorCode::timed_out, column);
}

void ValueOperations::add_to(Value& a, Value& b, int column) const {
    add_terms(a, b, false, column);
}

void ValueOperations::subtract_from(Value& a, Value& b, int column) const {
    add_terms(a, b, true, column);
}

// a - b is a plus the opposite of b: b's terms with every sign turned.
void ValueOperations::add_terms(Value& a, Value& b, bool turning, int column) const {
    // No deadline here: a statement's sums are bounded by its count of terms.
    // The "+" operation adds every term in order into one sum of doubles.
    spell_out(a);
    spell_out(b);
    for (Term term : b.terms.span()) {
        if (turning)
            term.sign = turned(term.sign);
        add_term(a.vector, term.magnitude, term.sign, term.component);
        a.terms.push_back(term);
    }
    a.vector.single.fill(false);
    a.counter.reset();
    a.shown.reset();
    check_in_range(a.vector, dim_, column);
}

void ValueOperations::turn_over(Value& a) const {
    spell_out(a);  // zero turns over to 0v, which the operations read as written
    for (Term& term : a.terms.span())
        term.sign = turned(term.sign);
    for (Sign& sign : a.vector.signs)
        sign = turned(sign);
    a.counter.reset();
    a.shown.reset();
}

Answer ValueOperations::run(Request& request, int column) const {
    check_deadline(column);
    request.deadline = deadline_;
    Session session;
    session.dimension = dim_;
    Answer answer = calculate(request, session);
    if (answer.timed_out)
        fail_at(ExpressionErrorCode::timed_out, column);
    return answer;
}

Value ValueOperations::result_of(Answer&& answer, int column) const {
    for (Shown& shown : answer.shown) {
        if (shown.kind != Shown::Kind::result)
            continue;
        if (shown.out_of_range)
            fail_out_of_range(column);
        Value value = vector_value(shown.unrounded);
        value.shown = Value::Shown{std::move(shown.text), shown.vector};
        return value;
    }
    return vector_value(answer.result);
}

// The "*" operation's own product of the terms, without a request around it: a product in the
// middle of a statement is never shown, so nothing is rendered until the statement ends.
void ValueOperations::multiply(Value& a, Value& b, int column) const {
    check_deadline(column);
    spell_out(a);
    spell_out(b);
    Term counter;
    const auto product =
        multiply_terms(operator_terms(a, counter), b.terms.span(), dim_, deadline_);
    if (!product)
        fail_at(ExpressionErrorCode::timed_out, column);
    check_in_range(*product, dim_, column);
    a.terms.clear();
    a.vector = *product;
    a.counter.reset();
    a.shown.reset();
}

void ValueOperations::divide(Value& operand, Value& divisor, int column) const {
    if (divisor.counter ? *divisor.counter == 0 : is_zero(divisor.vector))
        refuse_at(engine_refusal(EngineCondition::divide_by_zero, Field::operator_terms), column);
    Request request;
    spell_out(operand);
    spell_out(divisor);
    request.operation = Operation::divide;
    Term counter;
    const std::span<const Term> divisor_terms = operator_terms(divisor, counter);
    request.operator_terms.assign(divisor_terms.begin(), divisor_terms.end());
    request.operand_terms = operand.terms.to_vector();
    Answer answer = run(request, column);
    for (const Shown& shown : answer.shown) {
        if (shown.kind == Shown::Kind::line)  // the equations have no solution
            fail_no_result(shown.text, column);
    }
    operand = result_of(std::move(answer), column);
}

Roots ValueOperations::roots(Value& x, std::string_view power, int column) const {
    spell_out(x);
    if (dim_ > 3 && x.terms.size() > 1)
        refuse_at(engine_refusal(EngineCondition::r4_root_of_several_terms, Field::expression),
                  column);
    const PowerCheck check = check_power(power, x.terms.span(), dim_);
    if (check.refusal)
        refuse_at(*check.refusal, column);
    Request request;
    request.operation = Operation::root;
    request.expression = x.terms.to_vector();
    request.power = check.power;
    const Answer answer = run(request, column);
    Roots roots;
    for (const Shown& shown : answer.shown) {
        if (shown.kind != Shown::Kind::result)
            continue;
        if (shown.out_of_range)
            fail_out_of_range(column);
        if (roots.texts.empty())
            roots.first_unrounded = shown.unrounded;
        roots.texts.push_back(shown.text);
        roots.shown.push_back(shown.vector);
    }
    if (!roots.texts.empty()) {
        roots.first_unrounded =
            unrounded_root(roots.first_unrounded, x.terms.span(), check.power, dim_);
        return roots;
    }
    for (const Shown& shown : answer.shown) {
        if (shown.kind == Shown::Kind::line)  // no root was found
            fail_no_result(shown.text, column);
    }
    // Roots too small to show are 0.
    ComponentVector zero = answer.result;
    roots.first_unrounded = zero;
    roots.texts.push_back(show_vector(zero, dim_).text);
    roots.shown.push_back(zero);
    return roots;
}

Value ValueOperations::root(Value& x, std::string_view power, int column) const {
    const Roots all = roots(x, power, column);
    Value value = vector_value(all.first_unrounded);
    value.shown = Value::Shown{all.texts.front(), all.shown.front()};
    return value;
}

Value ValueOperations::dot(Value& a, Value& b, int column) const {
    check_deadline(column);
    spell_out(a);
    spell_out(b);
    // What the Dot operation computes, as a value on the plain component.
    const double dot = dot_product_of(a.terms.span(), b.terms.span());
    if (!std::isfinite(dot))
        fail_out_of_range(column);
    ComponentVector vector = cleared_vector();
    vector.mags[0] = std::fabs(dot);
    vector.signs[0] = sign_of(dot);
    return vector_value(vector);
}

Value ValueOperations::cross(Value& a, Value& b, int column) const {
    if (dim_ < 3)
        refuse_at(engine_refusal(EngineCondition::cross_below_r3, Field::operator_terms), column);
    spell_out(a);
    spell_out(b);
    Request request;
    request.operation = Operation::cross;
    request.operator_terms = a.terms.to_vector();
    request.operand_terms = b.terms.to_vector();
    return result_of(run(request, column), column);
}

Value ValueOperations::rotate(Value& v, Value& axis, double degrees, bool roticate,
                              int column) const {
    if (dim_ < 2)
        refuse_at(engine_refusal(EngineCondition::rotation_below_r2, Field::value), column);
    if (dim_ >= 3 && is_zero(axis.vector))
        refuse_at(engine_refusal(EngineCondition::zero_axis, Field::axis), column);
    spell_out(v);
    spell_out(axis);
    Request request;
    request.operation = roticate ? Operation::rotication : Operation::rotation;
    request.axis = axis.terms.to_vector();
    request.value = v.terms.to_vector();
    request.degrees = degrees;
    return result_of(run(request, column), column);
}

std::string ValueOperations::render(Value&& value, ComponentVector& shown_vector,
                                    int column) const {
    if (value.shown) {
        shown_vector = value.shown->vector;
        return std::move(value.shown->text);
    }
    ComponentVector rounded = value.vector;
    const Shown shown = show_vector(rounded, dim_);
    if (shown.out_of_range)
        fail_out_of_range(column);
    shown_vector = shown.vector;
    return shown.text;
}

}  // namespace tolmark::detail
