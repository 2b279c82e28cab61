// The module's view of the engine, free of Python: values as the calculator holds them, and
// each operation of the module as one engine call. The bindings (module.cpp, arrays.cpp)
// turn these into Python objects and exceptions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tolmark/component_vector.h"
#include "tolmark/operation.h"
#include "tolmark/refusal.h"
#include "tolmark/term.h"

namespace tolmark::python {

// A value of dimension 1 to 4: its components, and the terms an operation takes it as. A value
// read from a line keeps the line's terms, so that its operations are exactly the calculator's
// on that line; any other value is taken as its non-zero components (or "0^"), as its rendering
// would be typed back.
struct Value {
    int dim = 1;
    ComponentVector vector = cleared_vector();
    std::vector<Term> terms;
};

// Why an operation gave no value.
enum class Failure {
    none,
    refused,       // the calculator refuses the request: `refusal` says why
    no_quotient,   // a division whose equations have no solution: `shown_line` says so
    no_root,       // a root the search did not find: `shown_line` says so
    out_of_range,  // a result too large to hold
};

// What one operation gave: a value, or a failure in the engine's terms.
struct Outcome {
    Failure failure = Failure::none;
    Value value;
    std::optional<Refusal> refusal;
    std::string shown_line;  // the line the operation showed instead of a value
};

// The terms the calculator would read from the components: one per non-zero component, or
// the single term "0^" when every component is 0.
void terms_of_components(std::span<const double> components, std::vector<Term>& terms);

// A value from signed components (negative is "v"); they must be finite.
Value value_from_components(std::span<const double> components);

// Reads a value line as the calculator reads an Operand; a refusal comes back as an Outcome.
Outcome read_value(const std::string& text, int dim);

// Signed components, one per component of the dimension.
std::vector<double> components_of(const Value& value);

// The calculator's rendering of a value (rounded as shown).
std::string render(const Value& value);

// The value with every sign turned over.
Value opposite(const Value& value);

// The operations, each an engine call; the first value is the Operator (for "/": the divisor).
// `dim` is the request's dimension (the caller checks that the values agree).
Outcome add(const std::vector<Term>& first, const std::vector<Term>& second, int dim);
Outcome multiply(const std::vector<Term>& operator_terms, const std::vector<Term>& operand,
                 int dim);
Outcome divide(const std::vector<Term>& divisor, const std::vector<Term>& dividend, int dim);
Outcome cross(const std::vector<Term>& first, const std::vector<Term>& second, int dim);
Outcome rotate(const std::vector<Term>& value, const std::vector<Term>& axis, double degrees,
               bool roticate, int dim);

// The dot product as the calculator computes it, or an out-of-range failure.
struct DotOutcome {
    double dot = 0;
    Outcome failure;
};
DotOutcome dot(const std::vector<Term>& first, const std::vector<Term>& second, int dim);

// Every root shown for the power, or a refusal (a power the calculator does not take, or no
// root found).
struct RootsOutcome {
    std::vector<Value> roots;
    Outcome failure;
};
RootsOutcome roots(const Value& value, int power);

// A Counter term for a Python number (its magnitude; the caller turns the result over for a
// negative number).
Term counter_term(double number);

// The refusal the calculator gives a request of the operation in `dim`, when the dimension
// alone rules it out (Cross below R3, rotations in R1).
std::optional<Outcome> refused_in_dimension(Operation operation, int dim);

}  // namespace tolmark::python
