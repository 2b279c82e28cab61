// The values of an expression and the operations on them, each carried out by the engine.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/expression_internal.h"
#include "tolmark/engine.h"

namespace tolmark::detail {

// A value: its terms (as written, for a value read from the text; one per signed component
// otherwise), the exact vector they sum to, and, for a bare number standing alone, the Counter.
struct Value {
    std::vector<Term> terms;
    ComponentVector vector = cleared_vector();
    std::optional<double> counter;
    // The engine's text of this value when it is exactly what an operation showed.
    std::string shown;
    ComponentVector shown_vector;
};

// A value read from terms side by side; a bare number is that many times the plain unit.
Value literal_value(std::vector<Term> terms);

// A computed vector as a value.
Value vector_value(const ComponentVector& vector, int dim);

// Every root the Root operation shows, with their texts.
struct Roots {
    std::vector<std::string> texts;
    std::vector<ComponentVector> shown;
    ComponentVector first_unrounded;
};

// The operations of one evaluation. Each fails (throws) at the column it is given.
class ValueOperations {
  public:
    ValueOperations(int dim, std::chrono::steady_clock::time_point deadline)
        : dim_(dim), deadline_(deadline) {}

    int dimension() const { return dim_; }
    // In place: a sum of many terms grows one value.
    void add_to(Value& a, const Value& b, int column) const;
    void subtract_from(Value& a, const Value& b, int column) const;
    Value opposite(Value a) const;
    Value multiply(Value a, Value b, int column) const;
    Value divide(Value operand, Value divisor, int column) const;
    Roots roots(const Value& x, std::string_view power, int column) const;
    Value root(const Value& x, std::string_view power, int column) const;
    Value dot(const Value& a, const Value& b, int column) const;
    Value cross(const Value& a, const Value& b, int column) const;
    Value rotate(const Value& v, const Value& axis, double degrees, bool roticate,
                 int column) const;
    // The final text of a value, as the calculator shows a result.
    std::string render(Value&& value, ComponentVector& shown, int column) const;
    void check_deadline(int column) const;

  private:
    int dim_;
    std::chrono::steady_clock::time_point deadline_;

    void add_terms(Value& a, const Value& b, bool turning, int column) const;
    Answer run(Request& request, int column) const;
    Value result_of(Answer&& answer, int column) const;
};

}  // namespace tolmark::detail
