// Each operation of an expression is tolmark::Value's. What the value layer refuses fails the
// statement at the operation's column, with the refusal's own code.
#include "expression/values.h"
#include "tolmark/render.h"

#include <cmath>


namespace tolmark::detail {

namespace {

// Runs a value operation; a refusal fails the statement at `column`.
template <class Operation>
auto at_column(int column, Operation&& operation) {
    try {
        return operation();
    } catch (const Refused& refused) {
        if (refused.code() == RefusalCode::timed_out)
            fail_at(ExpressionErrorCode::timed_out, column);
        refuse_at(refused.refusal(), column);
    }
}

ExpressionValue computed(Value value) {
    return {std::move(value), std::nullopt};
}

// A result into the value it replaces, with no value in between.
void set_computed(ExpressionValue& a, const Value& value) {
    a.value = value;
    a.number.reset();
}

}  // namespace

// Values are made in place, where they are kept, field by field: a copy of a value just
// written waits for the writes it reads.
ExpressionValue literal(std::span<const Term> terms, int dim, int column) {
    ExpressionValue literal{at_column(column, [&] { return Value::from_terms(terms, dim); }),
                            std::nullopt};
    if (terms.size() == 1 && terms[0].is_counter())
        literal.number = terms[0].magnitude;
    return literal;
}

void ValueOperations::check_deadline(int column) const {
    // Without a deadline there is no need to read the clock.
    if (deadline_.passed())
        fail_at(ExpressionErrorCode::timed_out, column);
}

void ValueOperations::add_to(ExpressionValue& a, const ExpressionValue& b, int column) const {
    set_computed(a, at_column(column, [&] { return a.value + b.value; }));
}

void ValueOperations::subtract_from(ExpressionValue& a, const ExpressionValue& b,
                                    int column) const {
    set_computed(a, at_column(column, [&] { return a.value - b.value; }));
}

// A number stays a number, so that "-2 * x" is the Counter -2.
void ValueOperations::turn_over(ExpressionValue& a) const {
    a.value = -a.value;
    if (a.number)
        *a.number = -*a.number;
}

// A bare number on either side is the Counter.
void ValueOperations::multiply(ExpressionValue& a, const ExpressionValue& b, int column) const {
    check_deadline(column);
    set_computed(a, at_column(column, [&] {
        if (a.number)
            return *a.number * b.value;
        if (b.number)
            return a.value * *b.number;
        return a.value * b.value;
    }));
}

void ValueOperations::divide(ExpressionValue& operand, const ExpressionValue& divisor,
                             int column) const {
    check_deadline(column);
    set_computed(operand, at_column(column, [&] {
        return divisor.number ? operand.value / *divisor.number : operand.value / divisor.value;
    }));
}

Roots ValueOperations::roots(const ExpressionValue& x, std::string_view power, int column) const {
    check_deadline(column);
    Roots roots;
    roots.values = at_column(column, [&] { return tolmark::roots(x.value, power, deadline_); });
    return roots;
}

ExpressionValue ValueOperations::root(const ExpressionValue& x, std::string_view power,
                                      int column) const {
    return computed(std::move(roots(x, power, column).values.front()));
}

ExpressionValue ValueOperations::dot(const ExpressionValue& a, const ExpressionValue& b,
                                     int column) const {
    check_deadline(column);
    const double product = at_column(column, [&] { return tolmark::dot(a.value, b.value); });
    std::array<double, 4> components{};
    components[0] = product;
    return computed(Value::from_components({components.data(), size_t(dim_)}));
}

ExpressionValue ValueOperations::cross(const ExpressionValue& a, const ExpressionValue& b,
                                       int column) const {
    check_deadline(column);
    return computed(at_column(column, [&] { return tolmark::cross(a.value, b.value); }));
}

ExpressionValue ValueOperations::rotate(const ExpressionValue& v, const ExpressionValue& axis,
                                        double degrees, bool roticate, int column) const {
    check_deadline(column);
    return computed(at_column(column, [&] {
        return roticate ? tolmark::roticate(v.value, axis.value, degrees)
                        : tolmark::rotate(v.value, axis.value, degrees);
    }));
}

std::string ValueOperations::render(const Value& value, ComponentVector& shown) const {
    shown = cleared_vector();
    for (int c = 0; c < dim_; ++c) {
        shown.signs[c] = sign_of(value.component(c));
        shown.mags[c] = shown_magnitude(std::fabs(value.component(c)), digits_);
    }
    return shown_text(shown, dim_);  // value.text(digits_), from what is rounded already
}

}  // namespace tolmark::detail
