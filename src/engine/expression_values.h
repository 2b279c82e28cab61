// The values of an expression and the operations on them, each carried out by the engine.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/expression_internal.h"
#include "engine/in_place_vector.h"
#include "tolmark/engine.h"

namespace tolmark::detail {

// The terms of a value: most values have a term per component at most.
using TermList = InPlaceVector<Term, 4>;

// A value: the exact vector, its terms, and, for a bare number standing alone, the Counter.
// A value read from the text keeps its terms as written (the operations take every term in
// order). A computed value has none until an operation asks for them (spell_out): one per
// signed component.
struct Value {
    TermList terms;
    ComponentVector vector;  // cleared
    std::optional<double> counter;
    // What an operation showed, while the value is exactly its result.
    struct Shown {
        std::string text;
        ComponentVector vector;  // as shown (rounded)
    };
    std::optional<Shown> shown;
};

// A value read from terms side by side; a bare number is that many times the plain unit.
void make_literal(Value& value);

// A computed vector as a value.
Value vector_value(const ComponentVector& vector);

// Gives a computed value its terms, one per signed component ("0^" for zero).
void spell_out(Value& value);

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
    void add_to(Value& a, Value& b, int column) const;
    void subtract_from(Value& a, Value& b, int column) const;
    void turn_over(Value& a) const;
    // In place: a becomes a * b, and operand becomes operand / divisor.
    void multiply(Value& a, Value& b, int column) const;
    void divide(Value& operand, Value& divisor, int column) const;
    Roots roots(Value& x, std::string_view power, int column) const;
    Value root(Value& x, std::string_view power, int column) const;
    Value dot(Value& a, Value& b, int column) const;
    Value cross(Value& a, Value& b, int column) const;
    Value rotate(Value& v, Value& axis, double degrees, bool roticate, int column) const;
    // The final text of a value, as the calculator shows a result.
    std::string render(Value&& value, ComponentVector& shown, int column) const;
    void check_deadline(int column) const;

  private:
    int dim_;
    std::chrono::steady_clock::time_point deadline_;

    void add_terms(Value& a, Value& b, bool turning, int column) const;
    Answer run(Request& request, int column) const;
    Value result_of(Answer&& answer, int column) const;
};

}  // namespace tolmark::detail
