// The values of an expression and the operations on them: tolmark::Value's, with the
// language's one rule about numbers and its failures at a column.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expression/internal.h"
#include "tolmark/value.h"

namespace tolmark::detail {

// A value of the language. A bare number standing alone ("3", "-2", "(2)") keeps `number`:
// it is a Counter where it is a factor or a divisor, and that many plain units elsewhere, as
// `value` holds it.
struct ExpressionValue {
    Value value;
    std::optional<double> number;
};

// Terms side by side, as written.
ExpressionValue literal(std::span<const Term> terms, int dim, int column);

// Every root of roots(), exact.
struct Roots {
    std::vector<Value> values;
};

// The operations of one evaluation. Each fails (throws ExpressionFailure) at the column it is
// given.
class ValueOperations {
  public:
    ValueOperations(int dim, int digits, Deadline deadline)
        : dim_(dim), digits_(digits), deadline_(deadline) {}

    int dimension() const { return dim_; }
    // In place: a becomes a + b, a - b, -a, a * b; operand becomes operand / divisor.
    void add_to(ExpressionValue& a, const ExpressionValue& b, int column) const;
    void subtract_from(ExpressionValue& a, const ExpressionValue& b, int column) const;
    void turn_over(ExpressionValue& a) const;
    void multiply(ExpressionValue& a, const ExpressionValue& b, int column) const;
    void divide(ExpressionValue& operand, const ExpressionValue& divisor, int column) const;
    Roots roots(const ExpressionValue& x, std::string_view power, int column) const;
    ExpressionValue root(const ExpressionValue& x, std::string_view power, int column) const;
    ExpressionValue dot(const ExpressionValue& a, const ExpressionValue& b, int column) const;
    ExpressionValue cross(const ExpressionValue& a, const ExpressionValue& b, int column) const;
    ExpressionValue rotate(const ExpressionValue& v, const ExpressionValue& axis, double degrees,
                           bool roticate, int column) const;
    // The text of a result, rounded to the evaluation's digits, and its vector as shown.
    std::string render(const Value& value, ComponentVector& shown) const;
    void check_deadline(int column) const;

  private:
    int dim_;
    int digits_;
    Deadline deadline_;
};

}  // namespace tolmark::detail
