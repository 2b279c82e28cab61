// tolmark.Value: an immutable, hashable tolmark::Value with Python's operators.
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "bindings.h"
#include "refusal.h"
#include "tolmark/opposite_values.h"
#include "tolmark/value.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

void check_dimension(int dim) {
    if (dim < 1 || dim > Value::max_dimension)
        throw py::value_error("dim must be 1, 2, 3 or 4, not " + std::to_string(dim));
}

void check_digits(int digits) {
    if (digits < 1 || digits > Value::max_digits)
        throw py::value_error("digits must be 1 to " + std::to_string(Value::max_digits) +
                              ", not " + std::to_string(digits));
}

double finite_number(double number) {
    if (!std::isfinite(number))
        throw py::value_error("a number must be finite, not " +
                              py::repr(py::float_(number)).cast<std::string>());
    return number;
}

Value from_text(const std::string& text, int dim) {
    check_dimension(dim);
    return Value(text, dim);
}

Value from_components(const std::vector<double>& components, int dim) {
    check_dimension(dim);
    if (static_cast<int>(components.size()) != dim)
        throw py::value_error("expected " + std::to_string(dim) + " components, got " +
                              std::to_string(components.size()));
    for (double component : components)
        finite_number(component);
    return Value::from_components(components);
}

// The 2n magnitudes a pickle keeps, read back as the same value.
Value from_magnitudes(const std::vector<double>& magnitudes) {
    const size_t count = magnitudes.size();
    if (count < 2 || count > 2 * Value::max_dimension || count % 2 != 0)
        throw py::value_error("a value has 2, 4, 6 or 8 magnitudes, not " + std::to_string(count));
    for (double magnitude : magnitudes) {
        if (!(finite_number(magnitude) >= 0))
            throw py::value_error("a magnitude is not negative");
    }
    return Value::from_magnitudes(magnitudes);
}

py::tuple components_tuple(const Value& value) {
    py::tuple components(value.dimension());
    for (int c = 0; c < value.dimension(); ++c)
        components[c] = py::float_(value.component(c));
    return components;
}

py::tuple magnitudes_tuple(const Value& value) {
    const auto magnitudes = value.magnitudes();
    py::tuple tuple(magnitudes.size());
    for (size_t m = 0; m < magnitudes.size(); ++m)
        tuple[m] = py::float_(magnitudes[m]);
    return tuple;
}

// The terms as written: (magnitude, "i^") for every Opposite Value that holds a magnitude.
py::tuple terms_tuple(const Value& value) {
    py::list terms;
    const auto magnitudes = value.magnitudes();
    for (size_t code = 0; code < magnitudes.size(); ++code) {
        if (magnitudes[code] != 0)
            terms.append(py::make_tuple(
                magnitudes[code], opposite_text(OppositeValue::from_code(static_cast<int>(code)))));
    }
    return py::tuple(terms);
}

std::string repr(const Value& value) {
    return "Value('" + value.exact_text() + "', dim=" + std::to_string(value.dimension()) + ")";
}

std::string to_text(const Value& value, int digits) {
    check_digits(digits);
    return value.text(digits);
}

// format(v, ".8"): the rendering at 8 decimals; an empty form is str(v).
std::string formatted(const Value& value, const std::string& form) {
    if (form.empty())
        return value.text();
    if (form.size() < 2 || form.size() > 3 || form[0] != '.' ||
        form.find_first_not_of("0123456789", 1) != std::string::npos)
        throw py::value_error("a Value is formatted as '.N', N decimals from 1 to " +
                              std::to_string(Value::max_digits) + ", not '" + form + "'");
    return to_text(value, std::stoi(form.substr(1)));
}

// A number alone as a value: that many plain units, in the dimension of `like`.
Value units(double number, const Value& like) {
    std::vector<double> components(like.dimension(), 0.0);
    components[0] = finite_number(number);
    return Value::from_components(components);
}

void bind_operators(py::class_<Value>& cls) {
    cls.def(
           "__add__", [](const Value& a, const Value& b) { return a + b; }, py::is_operator())
        .def(
            "__add__", [](const Value& v, double n) { return v + finite_number(n); },
            py::is_operator())
        .def(
            "__radd__", [](const Value& v, double n) { return finite_number(n) + v; },
            py::is_operator())
        .def(
            "__sub__", [](const Value& a, const Value& b) { return a - b; }, py::is_operator())
        .def(
            "__sub__", [](const Value& v, double n) { return v - finite_number(n); },
            py::is_operator())
        .def(
            "__rsub__", [](const Value& v, double n) { return finite_number(n) - v; },
            py::is_operator())
        .def(
            "__mul__", [](const Value& a, const Value& b) { return a * b; }, py::is_operator())
        .def(
            "__mul__", [](const Value& v, double n) { return v * finite_number(n); },
            py::is_operator())
        .def(
            "__rmul__", [](const Value& v, double n) { return finite_number(n) * v; },
            py::is_operator())
        .def(
            "__truediv__", [](const Value& a, const Value& b) { return a / b; },
            py::is_operator())
        .def(
            "__truediv__", [](const Value& v, double n) { return v / finite_number(n); },
            py::is_operator())
        .def(
            "__rtruediv__", [](const Value& v, double n) { return units(n, v) / v; },
            py::is_operator())
        .def("__neg__", [](const Value& v) { return -v; }, "Every sign turned over, term by term.")
        .def("__pos__", [](const Value& v) { return v; })
        .def(
            "__eq__", [](const Value& a, const Value& b) { return a == b; }, py::is_operator())
        .def("__hash__",
             [](const Value& v) { return static_cast<py::ssize_t>(hash_value(v)); });
}

void bind_text(py::class_<Value>& cls) {
    cls.def("__str__", [](const Value& v) { return v.text(); },
            "As the calculator shows a result: summed, 5 decimals.")
        .def("__repr__", &repr)
        .def("__format__", &formatted, py::arg("form"))
        .def("to_text", &to_text, py::arg("digits") = Value::default_digits,
             "As the calculator shows a result, summed, rounded to `digits` decimals (1 to 15).");
}

void bind_copies(py::class_<Value>& cls) {
    // Values are immutable: a copy may be the value itself. Pickles keep the magnitudes
    // (tolmark/__init__.py gives Value its __reduce__).
    cls.def("__copy__", [](py::object self) { return self; })
        .def("__deepcopy__", [](py::object self, py::object) { return self; }, py::arg("memo"));
}

constexpr const char* value_doc = R"doc(
A Zarn Number of dimension 1 to 4, immutable and hashable, computed in full float64.

Value(text, dim=3) reads a value line as the calculator reads one ("2.5^ 3iv", "1^ + 2j^") and
keeps its terms as written: 2n magnitudes, one per Opposite Value, opposite terms not cancelled
("3i^ 8iv" is not "5iv": in R3 and R4 a product depends on the terms). A line the calculator
refuses raises tolmark.Refused.

Operators: a + b, a - b, -a (every sign turned), a * b (the "*" operation, a the Operator on
the left), a / b (the "/" operation: a divided by b). Each result is summed: one signed
component per axis. A Python number is a Counter as either factor of * and as the divisor of /
(x * 3 == 3 * x; -2 * x == -(2 * x)), and elsewhere that many plain units (x + 2, 2 / x).

== and hash() compare the dimension and the 2n magnitudes exactly; copies and pickles keep
them. str() shows the calculator's rendering at 5 decimals, format(v, ".8") and v.to_text(8)
at others, repr() the exact terms.

Errors: values of different dimensions raise tolmark.Refused (code "mixed_dimensions"), a
division without a quotient tolmark.DivisionByZero (also a ZeroDivisionError), a result too
large to hold OverflowError.
)doc";

}  // namespace

void bind_value(py::module_& module) {
    py::class_<Value> cls(module, "Value", value_doc);
    cls.def(py::init(&from_text), py::arg("text"), py::arg("dim") = 3)
        .def_static("from_components", &from_components, py::arg("components"), py::arg("dim"),
                    "A summed value from signed floats, one per axis (positive is ^, negative v).")
        .def_static("from_magnitudes", &from_magnitudes, py::arg("magnitudes"),
                    "The value of 2n magnitudes, in the order ^, v, i^, iv, j^, jv, k^, kv: "
                    "what `magnitudes` gives, and what a pickle keeps.")
        .def_property_readonly("magnitudes", &magnitudes_tuple,
                               "The 2n magnitudes as written, one per Opposite Value, in the "
                               "order ^, v, i^, iv, j^, jv, k^, kv.")
        .def_property_readonly("components", &components_tuple,
                               "The summed view: one signed float per axis (^ positive).")
        .def_property_readonly("terms", &terms_tuple,
                               "The terms as written: a tuple of (magnitude, 'i^') pairs, in "
                               "the order ^, v, i^, iv, j^, jv, k^, kv.")
        .def_property_readonly("dim", &Value::dimension, "The dimension, 1 to 4.")
        .def(
            "roots", [](const Value& v, int n) { return roots(v, n); }, py::arg("n"),
            "Every root of the power n, as a list of Values (R1: the real roots, R2: every "
            "complex root, principal first; R3 and R4: one root).")
        .def(
            "root", [](const Value& v, int n) { return root(v, n); }, py::arg("n"),
            "The first root of the power n.");
    bind_operators(cls);
    bind_text(cls);
    bind_copies(cls);
    module.def("_dot_values", [](const Value& a, const Value& b) { return dot(a, b); });
    module.def("_cross_values", [](const Value& a, const Value& b) { return cross(a, b); });
    module.def("_rotate_values",
               [](const Value& v, const Value& axis, double degrees, bool roticate_it) {
                   finite_number(degrees);
                   return roticate_it ? roticate(v, axis, degrees) : rotate(v, axis, degrees);
               });
}

}  // namespace tolmark::python
