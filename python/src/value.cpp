// tolmark.Value: an immutable, hashable tolmark::Value with Python's operators.
#include <pybind11/stl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bindings.h"
#include "interruption.h"
#include "refusal.h"
#include "tolmark/opposite_values.h"
#include "tolmark/value.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

// The test reads Value::max_dimension while the message spells out 1 to 4, so a change of the
// limit has to touch both.
void check_dimension(int dim) {
    if (dim < 1 || dim > Value::max_dimension)
        throw py::value_error("dim must be 1, 2, 3 or 4, not " + std::to_string(dim));
}

// The upper limit in the message is built from Value::max_digits, so it follows the test. The '.N'
// form of format() reaches this check too, through to_text.
void check_digits(int digits) {
    if (digits < 1 || digits > Value::max_digits)
        throw py::value_error("digits must be 1 to " + std::to_string(Value::max_digits) +
                              ", not " + std::to_string(digits));
}

// Hands its argument back, so the check can stand inside an expression such as v +
// finite_number(n). NaN and the infinities become a ValueError before the arithmetic sees them,
// and the Python repr makes the message show them as nan or inf.
double finite_number(double number) {
    if (!std::isfinite(number))
        throw py::value_error("a number must be finite, not " +
                              py::repr(py::float_(number)).cast<std::string>());
    return number;
}

// The dimension is checked before the text is read, so a bad dim gives a ValueError whatever the
// text holds.
Value from_text(const std::string& text, int dim) {
    check_dimension(dim);
    return Value(text, dim);
}

// Serves both the Python from_components and, through from_sequence, the constructor. The checks
// go from the dimension to the count to each number, and the first that fails decides the message.
Value from_components(const std::vector<double>& components, int dim) {
    check_dimension(dim);
    if (static_cast<int>(components.size()) != dim)
        throw py::value_error("expected " + std::to_string(dim) + " components, got " +
                              std::to_string(components.size()));
    // Called only for its throw; the returned number is the one already in the list.
    for (double component : components)
        finite_number(component);
    return Value::from_components(components);
}

// Value([1, -3]): the summed value of signed components; `dim`, when given, must be their count.
Value from_sequence(const std::vector<double>& components, std::optional<int> dim) {
    // Without a dim the count takes its place, so the count check cannot fail and the dimension
    // check does the refusing: [] asks for dimension 0 and five numbers for dimension 5, both a
    // ValueError.
    return from_components(components, dim.value_or(static_cast<int>(components.size())));
}

// The 2n magnitudes a pickle keeps, read back as the same value.
Value from_magnitudes(const std::vector<double>& magnitudes) {
    const size_t count = magnitudes.size();
    // A value of dimension n has 2n magnitudes, so the count alone fixes the dimension and must be
    // even, from 2 to 8.
    if (count < 2 || count > 2 * Value::max_dimension || count % 2 != 0)
        throw py::value_error("a value has 2, 4, 6 or 8 magnitudes, not " + std::to_string(count));
    for (double magnitude : magnitudes) {
        // finite_number runs first, so NaN is refused with its own message before the sign is
        // looked at. A negative zero passes, since -0.0 >= 0 holds.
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

// Keeps the library's order index by index, which is what lets from_magnitudes take the tuple
// back.
py::tuple magnitudes_tuple(const Value& value) {
    const auto magnitudes = value.magnitudes();
    py::tuple tuple(magnitudes.size());
    for (size_t m = 0; m < magnitudes.size(); ++m)
        tuple[m] = py::float_(magnitudes[m]);
    return tuple;
}

// The terms as written: (magnitude, "i^") for every Opposite Value that holds a magnitude.
py::tuple terms_tuple(const Value& value) {
    // Collected in a list because the number of terms is known only at the end. A term's index is
    // the code of its Opposite Value: magnitudes 0, 0, 3, 8 give (3, "i^") and (8, "iv"), and all
    // zeros give an empty tuple.
    py::list terms;
    const auto magnitudes = value.magnitudes();
    for (size_t code = 0; code < magnitudes.size(); ++code) {
        if (magnitudes[code] != 0)
            terms.append(py::make_tuple(
                magnitudes[code], opposite_text(OppositeValue::from_code(static_cast<int>(code)))));
    }
    return py::tuple(terms);
}

// Written from exact_text, not from the rounded text, and with dim every time, because the
// constructor would take 3 if it were left out.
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
    // Two or three characters mean a dot and one or two digits, so the std::stoi below can neither
    // fail nor overflow. ".8" and ".15" pass, ".8f" does not; ".0" and ".99" pass here and are
    // refused by check_digits.
    if (form.size() < 2 || form.size() > 3 || form[0] != '.' ||
        form.find_first_not_of("0123456789", 1) != std::string::npos)
        throw py::value_error("a Value is formatted as '.N', N decimals from 1 to " +
                              std::to_string(Value::max_digits) + ", not '" + form + "'");
    return to_text(value, std::stoi(form.substr(1)));
}

// A number alone as a value: that many plain units, in the dimension of `like`.
Value units(double number, const Value& like) {
    // With like of dimension 3 and number 2 this gives the components 2, 0, 0. Taking the
    // dimension from like keeps 2 / x from mixing dimensions.
    std::vector<double> components(like.dimension(), 0.0);
    components[0] = finite_number(number);
    return Value::from_components(components);
}

// abs(v): the Euclidean length of the components, scaled by the largest so that no square
// overflows on the way.
double length(const Value& value) {
    double largest = 0;
    for (int c = 0; c < value.dimension(); ++c)
        largest = std::max(largest, std::fabs(value.component(c)));
    // A zero value has to leave here, or the division by largest below would be 0 / 0.
    if (largest == 0)
        return 0;
    double sum = 0;
    for (int c = 0; c < value.dimension(); ++c) {
        // Each scaled component lies between -1 and 1, so the sum is at most the dimension. For
        // 3e200 and 4e200 the plain squares would overflow; scaled they are 0.75 and 1, the sum is
        // 1.5625, its root 1.25, and the length 5e200.
        const double scaled = value.component(c) / largest;
        sum += scaled * scaled;
    }
    const double length = largest * std::sqrt(sum);
    // For finite components only the last multiplication can overflow, as when several are near
    // the largest double. pybind11 turns std::overflow_error into Python's OverflowError.
    if (!std::isfinite(length))
        throw std::overflow_error("the length is too large to hold");
    return length;
}

// v ** n: v * v * ... * v from the left, n factors. Each product is the last one times v, so
// once a product comes back (zero, a fixed point, the cycles of the units) the products repeat
// with that period, and the rest of the count is skipped. A product is compared with one saved
// at every power of two steps (Brent's way), which finds any period at a constant cost a step.
struct Walk {
    // Always v taken `factors` times from the left; walk_products changes the two together.
    Value product;
    long long factors = 1;
    long long period = 0;  // 0: the count was reached first
};

// Needs count of at least 1, and a count of 1 returns v itself. Throughout, saved is the product
// of saved_at factors. If the products run p1, p2, p3, p2, ..., p2 is saved at 2 factors and met
// again at 4, which gives period 2.
Walk walk_products(const Value& v, long long count, const Deadline& deadline) {
    Walk walk{v};
    Value saved = v;
    long long saved_at = 1;
    long long stride = 1;
    while (walk.factors < count) {
        // The mask looks at the clock once in 1024 factors, which keeps the check cheap beside the
        // products.
        if ((walk.factors & 1023) == 0 && deadline.passed())
            throw Refused(Refusal{RefusalCode::timed_out, Field::result, {}});
        walk.product = walk.product * v;
        ++walk.factors;
        if (walk.product == saved) {
            // This can also happen exactly at count; the period is then set with no factors left,
            // and power multiplies no further.
            walk.period = walk.factors - saved_at;
            return walk;
        }
        // The comparison comes first, so a product is never compared with itself. The saved place
        // moves to 2, 4, 8, ... factors; the growing stride gets it past any lead-in and gives it
        // room for a longer period.
        if (walk.factors - saved_at == stride) {
            saved = walk.product;
            saved_at = walk.factors;
            stride *= 2;
        }
    }
    return walk;
}

// Carries on from a product already reached, multiplying on the right as the walk does; a count of
// 0 returns it unchanged.
Value more_products(Value product, const Value& v, long long count, const Deadline& deadline) {
    for (long long k = 0; k < count; ++k) {
        if ((k & 1023) == 1023 && deadline.passed())
            throw Refused(Refusal{RefusalCode::timed_out, Field::result, {}});
        product = product * v;
    }
    return product;
}

// Up to this many factors a power is computed at once, holding the GIL; more are computed
// without it, and Ctrl-C stops them.
constexpr long long short_power = 64;

// Both branches must give the same type, since they meet in one conditional expression. With at
// most 64 factors the loops never reach their clock check, so Deadline::max() only fills the
// argument.
template <class Compute>
auto bounded_by_ctrl_c(long long factors, const Compute& compute) {
    return factors <= short_power ? compute(Deadline::max()) : interruptible(compute);
}

py::object power(const Value& v, const py::object& exponent) {
    // bool is tested first because Python's True also has an index and would pass as 1.
    // NotImplemented leaves the refusal to Python, so v ** 2.0 becomes a TypeError, while other
    // integer types with __index__ are accepted. It is a shared object, hence the borrow.
    if (PyBool_Check(exponent.ptr()) || !PyIndex_Check(exponent.ptr()))
        return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    // PyNumber_Index returns a new reference, hence the steal, or null with a Python error set,
    // which error_already_set passes on.
    const auto n = py::reinterpret_steal<py::int_>(PyNumber_Index(exponent.ptr()));
    if (!n)
        throw py::error_already_set();
    int overflow = 0;
    // Outside the range of long long this returns -1 and sets overflow to the sign, so count means
    // something only while overflow is 0. The tests below look at overflow first for that reason.
    long long count = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    if (overflow < 0 || (overflow == 0 && count < 1))
        throw py::value_error(
            "a Value's power is a whole number from 1, not " +
            (overflow < 0 ? std::string("a number below -2**63") : std::to_string(count)));
    if (overflow > 0)
        count = std::numeric_limits<long long>::max();  // the walk finds a period long before
    const Walk walk = bounded_by_ctrl_c(
        count, [&](const Deadline& deadline) { return walk_products(v, count, deadline); });
    // No repeat was met, so the walk made all the factors and its product is the power.
    if (walk.period == 0)
        return py::cast(walk.product);
    // The factors left over after the last whole period, counted on the exponent as given.
    const py::int_ done(walk.factors);
    // The rest is counted with Python integers because n may be beyond long long. With n = 11 and
    // a walk that stopped at 4 factors with period 2, 7 factors are to go and 7 % 2 = 1 is left:
    // one more product equals the eleventh.
    const py::int_ period(walk.period);
    const auto to_go = py::reinterpret_steal<py::object>(PyNumber_Subtract(n.ptr(), done.ptr()));
    if (!to_go)
        throw py::error_already_set();
    const auto left_over =
        py::reinterpret_steal<py::object>(PyNumber_Remainder(to_go.ptr(), period.ptr()));
    if (!left_over)
        throw py::error_already_set();
    // Fits a long long, being smaller than the period, and is not negative, since the walk never
    // goes past the exponent.
    const long long left = left_over.cast<long long>();
    // A long period can leave many factors over, so this second stretch picks its way of running
    // afresh from its own count.
    return py::cast(bounded_by_ctrl_c(left, [&](const Deadline& deadline) {
        return more_products(walk.product, v, left, deadline);
    }));
}

// The number overloads pass through finite_number, so a NaN or an infinity is a ValueError and
// never an operand. __pow__ goes without is_operator because power returns NotImplemented itself.
// Equality and hash_value have to stay in step: values that compare equal must hash alike, or
// dicts and sets lose them.
void bind_operators(py::class_<Value>& cls) {
    // pybind11 tries overloads in order, Value before double. With is_operator an operand that
    // fits neither yields NotImplemented instead of an error, so Python can try the other
    // operand's method.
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
        .def("__pow__", &power, py::arg("n"),
             "v ** n: v * v * ... * v from the left, n factors (n a whole number from 1).")
        .def("__abs__", &length, "The Euclidean length of the components, as a float.")
        .def("__bool__", [](const Value& v) { return !v.is_zero(); },
             "False exactly when every magnitude is 0.")
        .def("__neg__", [](const Value& v) { return -v; }, "Every sign turned over, term by term.")
        .def("__pos__", [](const Value& v) { return v; })
        .def(
            "__eq__", [](const Value& a, const Value& b) { return a == b; }, py::is_operator())
        .def("__hash__",
             [](const Value& v) { return static_cast<py::ssize_t>(hash_value(v)); });
}

// __str__ and format() with an empty form both call v.text() without digits, so they agree; other
// forms go through to_text and its range check.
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

// Python shows this as the class's __doc__, line breaks included. The defaults and limits in it
// are written by hand, so they have to be changed along with the code.
constexpr const char* value_doc = R"doc(
A Zarn Number of dimension 1 to 4, immutable and hashable, computed in full float64.

Value(text, dim=3) reads a value line as the calculator reads one ("2.5^ 3iv", "1^ + 2j^") and
keeps its terms as written: 2n magnitudes, one per Opposite Value, opposite terms not cancelled
("3i^ 8iv" is not "5iv": in R3 and R4 a product depends on the terms). A line the calculator
refuses raises tolmark.Refused. Value([1, -3]) (any sequence of real numbers) is the summed
value of those signed components; its dimension is their count, and a `dim` given must match.

Operators: a + b, a - b, -a (every sign turned), a * b (the "*" operation, a the Operator on
the left), a / b (the "/" operation: a divided by b). Each result is summed: one signed
component per axis. A Python number is a Counter as either factor of * and as the divisor of /
(x * 3 == 3 * x; -2 * x == -(2 * x)), and elsewhere that many plain units (x + 2, 2 / x).
v ** n (a whole number n from 1) is v * v * ... * v from the left. abs(v) is the Euclidean
length of the components, bool(v) is False exactly when every magnitude is 0, and
numpy.asarray(v) gives the components as float64.

== and hash() compare the dimension and the 2n magnitudes exactly; copies and pickles keep
them. str() shows the calculator's rendering at 5 decimals, format(v, ".8") and v.to_text(8)
at others, repr() the exact terms; in a notebook a value shows as a small arrow (_repr_svg_).

Errors: values of different dimensions raise tolmark.Refused (code "mixed_dimensions"), a
division without a quotient tolmark.DivisionByZero (also a ZeroDivisionError), a result too
large to hold OverflowError. roots, root and long powers release the GIL and stop at Ctrl-C
with KeyboardInterrupt.
)doc";

}  // namespace

// The class object is made first, since it registers the C++ type with pybind11, and the three
// helpers then add their methods to the same object.
void bind_value(py::module_& module) {
    py::class_<Value> cls(module, "Value", value_doc);
    // The text overload comes first and takes a str; a list fails that conversion and goes on to
    // from_sequence. Only the text form defaults to dimension 3, the other takes its count.
    cls.def(py::init(&from_text), py::arg("text"), py::arg("dim") = 3)
        .def(py::init(&from_sequence), py::arg("components"), py::arg("dim") = py::none(),
             "Value([1, -3]): the summed value of signed components, one per axis (positive "
             "is ^, negative v); `dim` is their count, or is checked against it when given.")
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
            "roots",
            [](const Value& v, int n) {
                // There is no short way as in power: each call goes through interruptible,
                // whatever n is.
                return interruptible([&](const Deadline& deadline) { return roots(v, n, deadline); });
            },
            py::arg("n"),
            "Every root of the power n, as a list of Values (R1: the real roots, R2: every "
            "complex root, principal first; R3 and R4: one root).")
        .def(
            "root",
            [](const Value& v, int n) {
                // Asks the library for the one root directly, without building the whole list that
                // roots returns.
                return interruptible([&](const Deadline& deadline) { return root(v, n, deadline); });
            },
            py::arg("n"),
            "The first root of the power n.");
    bind_operators(cls);
    bind_text(cls);
    bind_copies(cls);
    // These module functions take Values only: a plain number is not turned into one, as it is for
    // the operators.
    module.def("_dot_values", [](const Value& a, const Value& b) { return dot(a, b); });
    module.def("_cross_values", [](const Value& a, const Value& b) { return cross(a, b); });
    module.def("_rotate_values",
               [](const Value& v, const Value& axis, double degrees, bool roticate_it) {
                   // Checked before the choice, so both rotations refuse a NaN or infinite angle
                   // alike.
                   finite_number(degrees);
                   return roticate_it ? roticate(v, axis, degrees) : rotate(v, axis, degrees);
               });
}

}  // namespace tolmark::python
