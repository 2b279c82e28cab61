// The values of an expression and the operations on them, each carried out by the engine.
#pragma once

#include <chrono>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/expression_internal.h"
#include "tolmark/engine.h"

namespace tolmark::detail {

// The terms of a value: up to four in place, since most values have a term per component at
// most and a statement should not allocate for them; more go to the heap.
class TermList {
  public:
    TermList() {}  // the places are filled before they are read
    TermList(const TermList& other) { *this = other; }
    TermList& operator=(const TermList& other) {
        if (this != &other) {
            heap_ = other.heap_;
            size_ = other.size_;
            copy_places(other);
        }
        return *this;
    }
    TermList(TermList&& other) noexcept { *this = std::move(other); }
    TermList& operator=(TermList&& other) noexcept {
        if (this != &other) {
            heap_ = std::move(other.heap_);
            size_ = other.size_;
            copy_places(other);
            other.clear();
        }
        return *this;
    }

    void push_back(const Term& term) {
        if (size_ < places) {
            // Field by field: a term just read was written so, and a copy as a whole would
            // wait for those writes.
            Term& place = places_.terms[size_++];
            place.kind = term.kind;
            place.magnitude = term.magnitude;
            place.sign = term.sign;
            place.component = term.component;
            return;
        }
        if (size_ == places && heap_.empty())
            heap_.assign(places_.terms, places_.terms + places);
        heap_.push_back(term);
        ++size_;
    }
    void clear() {
        size_ = 0;
        heap_.clear();
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<Term> span() { return {size_ > places ? heap_.data() : places_.terms, size_}; }
    std::span<const Term> span() const {
        return {size_ > places ? heap_.data() : places_.terms, size_};
    }
    std::vector<Term> to_vector() const { return {span().begin(), span().end()}; }

  private:
    static constexpr size_t places = 4;
    // Left unset when made: a value is made for every literal, and setting four terms that are
    // about to be written over costs more than the rest of it.
    union Places {
        Places() {}
        Term terms[places];
    } places_;
    size_t size_ = 0;
    std::vector<Term> heap_;

    // All four places at once, which compiles to a few moves; a copy of only the places in use
    // would be a call.
    void copy_places(const TermList& other) { std::memcpy(&places_, &other.places_, sizeof places_); }
};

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
