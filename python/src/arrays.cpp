// The numpy functions: one value operation per row of float arrays of shape (N, dim), a single
// row broadcast against many, at full precision. A row is read as the summed value of its
// components; a row without an answer (no quotient, too large, a number that is not finite) is
// NaN. The GIL is released while the rows are computed, Ctrl-C stops them (KeyboardInterrupt),
// and a row costs no allocation.
#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "bindings.h"
#include "interruption.h"
#include "refusal.h"
#include "tolmark/value.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
constexpr double no_answer = std::numeric_limits<double>::quiet_NaN();

// The rows of an array of shape (N, dim), or of one value of shape (dim,).
struct Rows {
    const double* data = nullptr;
    py::ssize_t count = 0;
    int dim = 0;
    bool single = false;  // a 1-D array: one value
    std::span<const double> row(py::ssize_t i) const {
        return {data + (count == 1 ? 0 : i) * dim, static_cast<size_t>(dim)};
    }
};

Rows rows_of(const Array& array, const char* name) {
    Rows rows;
    rows.data = array.data();
    if (array.ndim() == 1) {
        rows.count = 1;
        rows.dim = static_cast<int>(array.shape(0));
        rows.single = true;
    } else if (array.ndim() == 2) {
        rows.count = array.shape(0);
        rows.dim = static_cast<int>(array.shape(1));
    } else {
        throw py::value_error(std::string(name) + " must have shape (N, dim) or (dim,)");
    }
    if (rows.dim < 1 || rows.dim > Value::max_dimension)
        throw py::value_error(std::string(name) + " must have 1 to 4 components per row, not " +
                              std::to_string(rows.dim));
    return rows;
}

// The number of rows of the answer: broadcasting a single row against the others.
py::ssize_t answer_rows(const Rows& a, const Rows& b) {
    if (a.dim != b.dim)
        throw py::value_error("rows of different dimensions: R" + std::to_string(a.dim) + " and R" +
                              std::to_string(b.dim));
    if (a.count != b.count && a.count != 1 && b.count != 1)
        throw py::value_error("cannot broadcast " + std::to_string(a.count) + " rows against " +
                              std::to_string(b.count));
    return a.count == 1 ? b.count : a.count;
}

bool finite(std::span<const double> row) {
    bool all = true;
    for (double x : row)
        all &= std::isfinite(x);
    return all;
}

void write_value(const Value& value, double* out) {
    for (int c = 0; c < value.dimension(); ++c)
        out[c] = value.component(c);
}

void write_double(double number, double* out) {
    *out = std::isfinite(number) ? number : no_answer;
}

// Runs `operation(a_row_value, b_row_value, row)` on every row and writes its answer with
// `write`: a value (dim numbers) or a number (one per row).
template <class Operation, class Write>
py::array_t<double> each_row(const Array& a_array, const Array& b_array, bool one_per_row,
                             const Operation& operation, const Write& write) {
    const Rows a = rows_of(a_array, "the first array");
    const Rows b = rows_of(b_array, "the second array");
    const py::ssize_t count = answer_rows(a, b);
    const int width = one_per_row ? 1 : a.dim;
    py::array_t<double> answer = one_per_row ? py::array_t<double>({count})
                                             : py::array_t<double>({count, py::ssize_t(width)});
    double* out = answer.mutable_data();
    PythonInterruption interruption;
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < count; ++i) {
            // Ctrl-C is looked for every so many rows: the clock costs more than a row.
            if (i % 1024 == 1023 && interruption.requested())
                break;
            double* row_out = out + i * width;
            const auto a_row = a.row(i);
            const auto b_row = b.row(i);
            if (!finite(a_row) || !finite(b_row)) {
                std::fill(row_out, row_out + width, no_answer);
                continue;
            }
            try {
                write(operation(Value::from_components(a_row), Value::from_components(b_row), i),
                      row_out);
            } catch (const Refused&) {
                std::fill(row_out, row_out + width, no_answer);
            }
        }
    }
    interruption.raise_if_pending();
    if (a.single && b.single)
        return one_per_row ? answer : answer.reshape({py::ssize_t(width)});
    return answer;
}

template <class Operation>
py::array_t<double> value_rows(const Array& a, const Array& b, const Operation& operation) {
    return each_row(
        a, b, false,
        [&operation](const Value& x, const Value& y, py::ssize_t) { return operation(x, y); },
        write_value);
}

// An operation that some dimensions do not have (cross below R3, rotations in R1) refuses the
// whole call, as the operation on two values of the dimension does; its plain units never fail
// otherwise.
template <class Operation>
void raise_if_refused_in(int dim, const Operation& operation) {
    std::array<double, Value::max_dimension> components{1};
    const Value unit = Value::from_components(std::span(components).first(dim));
    try {
        operation(unit, unit);
    } catch (const Refused& refused) {
        raise_refusal(refused.refusal());
    }
}

py::array_t<double> rotate_rows(const Array& values, const Array& axes, const Array& degrees,
                                bool roticate_them) {
    const auto turn = roticate_them ? &roticate : &rotate;
    const Rows v = rows_of(values, "values");
    raise_if_refused_in(v.dim, [turn](const Value& x, const Value& axis) { turn(x, axis, 90); });
    const py::ssize_t count = answer_rows(v, rows_of(axes, "axes"));
    if (degrees.ndim() > 1 || (degrees.size() != 1 && degrees.size() != count))
        throw py::value_error("degrees must be one number or one per row");
    const Rows angles{degrees.data(), degrees.size(), 1, true};
    return each_row(
        values, axes, false,
        [&angles, turn](const Value& x, const Value& axis, py::ssize_t row) {
            const double angle = angles.row(row)[0];
            if (!std::isfinite(angle))
                throw Refused(Refusal{RefusalCode::degree_not_a_number, Field::degrees, {}});
            return turn(x, axis, angle);
        },
        write_value);
}

}  // namespace

void bind_arrays(py::module_& module) {
    module.def("_add_arrays", [](const Array& a, const Array& b) {
        return value_rows(a, b, [](const Value& x, const Value& y) { return x + y; });
    });
    module.def("_subtract_arrays", [](const Array& a, const Array& b) {
        return value_rows(a, b, [](const Value& x, const Value& y) { return x - y; });
    });
    module.def("_multiply_arrays", [](const Array& a, const Array& b) {
        return value_rows(a, b, [](const Value& x, const Value& y) { return x * y; });
    });
    module.def("_divide_arrays", [](const Array& a, const Array& b) {
        return value_rows(a, b, [](const Value& x, const Value& y) { return x / y; });
    });
    module.def("_dot_arrays", [](const Array& a, const Array& b) {
        return each_row(
            a, b, true, [](const Value& x, const Value& y, py::ssize_t) { return dot(x, y); },
            write_double);
    });
    module.def("_cross_arrays", [](const Array& a, const Array& b) {
        raise_if_refused_in(rows_of(a, "the first array").dim, &cross);
        return value_rows(a, b, &cross);
    });
    module.def("_rotate_arrays", &rotate_rows);
}

}  // namespace tolmark::python
