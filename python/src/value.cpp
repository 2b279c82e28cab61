// tolmark.Value: an immutable, hashable value with the calculator's operators.
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <utility>

#include "bindings.h"
#include "calculator.h"
#include "refusal.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

void check_dimension(int dim) {
    if (dim < 1 || dim > 4)
        throw py::value_error("dim must be 1, 2, 3 or 4, not " + std::to_string(dim));
}

void check_same_dimension(const Value& a, const Value& b) {
    if (a.dim != b.dim)
        throw py::value_error("values of different dimensions: R" + std::to_string(a.dim) +
                              " and R" + std::to_string(b.dim));
}

double finite_number(double number) {
    if (!std::isfinite(number))
        throw py::value_error("a number must be finite, not " +
                              py::repr(py::float_(number)).cast<std::string>());
    return number;
}

Value value_or_raise(Outcome&& outcome) {
    if (outcome.failure != Failure::none)
        raise_failure(outcome);
    return std::move(outcome.value);
}

Value from_text(const std::string& text, int dim) {
    check_dimension(dim);
    return value_or_raise(read_value(text, dim));
}

Value from_components(const std::vector<double>& components, int dim) {
    check_dimension(dim);
    if (static_cast<int>(components.size()) != dim)
        throw py::value_error("expected " + std::to_string(dim) + " components, got " +
                              std::to_string(components.size()));
    for (double component : components)
        finite_number(component);
    return value_from_components(components);
}

// A Python number as the Operator of "*" or "/": a Counter; a negative number turns the
// result over.
Value by_number(const Value& value, double number, bool dividing) {
    finite_number(number);
    const std::vector<Term> counter{counter_term(number)};
    Value result = value_or_raise(dividing ? divide(counter, value.terms, value.dim)
                                           : multiply(counter, value.terms, value.dim));
    return number < 0 ? opposite(result) : result;
}

Value added(const Value& a, const Value& b) {
    check_same_dimension(a, b);
    return value_or_raise(add(a.terms, b.terms, a.dim));
}

Value subtracted(const Value& a, const Value& b) {
    check_same_dimension(a, b);
    return value_or_raise(add(a.terms, opposite(b).terms, a.dim));
}

Value multiplied(const Value& a, const Value& b) {
    check_same_dimension(a, b);
    return value_or_raise(multiply(a.terms, b.terms, a.dim));
}

Value divided(const Value& dividend, const Value& divisor) {
    check_same_dimension(dividend, divisor);
    return value_or_raise(divide(divisor.terms, dividend.terms, dividend.dim));
}

std::vector<Value> roots_of(const Value& value, int power) {
    RootsOutcome outcome = roots(value, power);
    if (outcome.failure.failure != Failure::none)
        raise_failure(outcome.failure);
    return std::move(outcome.roots);
}

py::tuple components_tuple(const Value& value) {
    py::tuple components(value.dim);
    for (int c = 0; c < value.dim; ++c)
        components[c] = py::float_(signed_value(value.vector, c));
    return components;
}

bool equal(const Value& a, const Value& b) {
    if (a.dim != b.dim)
        return false;
    for (int c = 0; c < a.dim; ++c) {
        if (signed_value(a.vector, c) != signed_value(b.vector, c))
            return false;
    }
    return true;
}

std::string repr(const Value& value) {
    return "Value('" + render(value) + "', dim=" + std::to_string(value.dim) + ")";
}

void bind_operators(py::class_<Value>& cls) {
    cls.def("__add__", &added, py::is_operator())
        .def("__sub__", &subtracted, py::is_operator())
        .def("__neg__", &opposite, "The opposite: every sign turned over.")
        .def("__pos__", [](const Value& value) { return value; })
        .def("__mul__", &multiplied, py::is_operator())
        .def(
            "__mul__", [](const Value& v, double n) { return by_number(v, n, false); },
            py::is_operator())
        .def(
            "__rmul__", [](const Value& v, double n) { return by_number(v, n, false); },
            py::is_operator())
        .def("__truediv__", &divided, py::is_operator())
        .def(
            "__truediv__", [](const Value& v, double n) { return by_number(v, n, true); },
            py::is_operator())
        .def("__eq__", &equal, py::is_operator())
        .def("__hash__", [](const Value& value) {
            return py::hash(py::make_tuple(value.dim, components_tuple(value)));
        });
}

}  // namespace

void bind_value(py::module_& module) {
    py::class_<Value> cls(module, "Value", R"doc(
A Zarn Number of dimension 1 to 4, immutable and hashable.

Value(text, dim=3) reads a value line as the calculator reads one ("2.5^ 3iv", "1^ + 2j^");
a line the calculator refuses raises tolmark.Refused.

Operators are the calculator's operations: a + b and a - b ("+", with b turned over for -),
-a (the opposite), a * b (the "*" operation, a the Operator on the left), a / b (the "/"
operation: a divided by b). A Python number multiplies or divides as a Counter. Values of
different dimensions raise ValueError; a division without a quotient raises
tolmark.DivisionByZero, also a ZeroDivisionError; a result too large to hold raises
OverflowError. == compares the components exactly.
)doc");
    cls.def(py::init(&from_text), py::arg("text"), py::arg("dim") = 3)
        .def_static("from_components", &from_components, py::arg("components"), py::arg("dim"),
                    "A value from signed floats, one per component (positive is ^, negative v).")
        .def_property_readonly("components", &components_tuple,
                               "The signed components, one float per component of the dimension.")
        .def_property_readonly(
            "dim", [](const Value& value) { return value.dim; }, "The dimension, 1 to 4.")
        .def("roots", &roots_of, py::arg("n"),
             "Every root of the power n the calculator shows, as a list of Values.")
        .def(
            "root",
            [](const Value& value, int n) {
                std::vector<Value> all = roots_of(value, n);
                if (all.empty())
                    throw py::value_error("the calculator shows no root");
                return all.front();
            },
            py::arg("n"), "The first root of the power n.")
        .def("__str__", &render, "The calculator's rendering, as it shows a result.")
        .def("__repr__", &repr);
    bind_operators(cls);
    module.def("_dot_values", [](const Value& a, const Value& b) {
        check_same_dimension(a, b);
        const DotOutcome outcome = dot(a.terms, b.terms, a.dim);
        if (outcome.failure.failure != Failure::none)
            raise_failure(outcome.failure);
        return outcome.dot;
    });
    module.def("_cross_values", [](const Value& a, const Value& b) {
        check_same_dimension(a, b);
        return value_or_raise(cross(a.terms, b.terms, a.dim));
    });
    module.def("_rotate_values",
               [](const Value& v, const Value& axis, double degrees, bool roticate) {
                   check_same_dimension(v, axis);
                   finite_number(degrees);
                   return value_or_raise(rotate(v.terms, axis.terms, degrees, roticate, v.dim));
               });
}

}  // namespace tolmark::python
