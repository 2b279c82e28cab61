// The numpy functions: one engine operation per row of float arrays of shape (N, dim), a
// single row broadcast against many. The GIL is released while the rows are computed.
#include <pybind11/numpy.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>

#include "bindings.h"
#include "calculator.h"
#include "refusal.h"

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
    if (rows.dim < 1 || rows.dim > 4)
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
    for (double x : row) {
        if (!std::isfinite(x))
            return false;
    }
    return true;
}

// Writes the outcome's components, or NaN when it gave no value.
void write_row(const Outcome& outcome, double* out, int dim) {
    for (int c = 0; c < dim; ++c)
        out[c] =
            outcome.failure == Failure::none ? signed_value(outcome.value.vector, c) : no_answer;
}

// One row of a binary operation; the term buffers are reused from row to row.
using RowOperation = std::function<void(const std::vector<Term>&, const std::vector<Term>&, int dim,
                                        py::ssize_t row, double* out)>;

py::array_t<double> each_row(const Array& a_array, const Array& b_array, bool one_per_row,
                             const RowOperation& operation) {
    const Rows a = rows_of(a_array, "the first array");
    const Rows b = rows_of(b_array, "the second array");
    const py::ssize_t count = answer_rows(a, b);
    const int width = one_per_row ? 1 : a.dim;
    py::array_t<double> answer = one_per_row ? py::array_t<double>({count})
                                             : py::array_t<double>({count, py::ssize_t(width)});
    double* out = answer.mutable_data();
    {
        py::gil_scoped_release unlocked;
        std::vector<Term> a_terms;
        std::vector<Term> b_terms;
        for (py::ssize_t i = 0; i < count; ++i) {
            double* row_out = out + i * width;
            if (!finite(a.row(i)) || !finite(b.row(i))) {
                std::fill(row_out, row_out + width, no_answer);
                continue;
            }
            terms_of_components(a.row(i), a_terms);
            terms_of_components(b.row(i), b_terms);
            operation(a_terms, b_terms, a.dim, i, row_out);
        }
    }
    if (a.single && b.single)
        return one_per_row ? answer : answer.reshape({py::ssize_t(width)});
    return answer;
}

std::vector<Term> turned_over(std::vector<Term> terms) {
    for (Term& term : terms)
        term.sign = turned(term.sign);
    return terms;
}

void raise_on_dimension(Operation operation, int dim) {
    if (auto refusal = refused_in_dimension(operation, dim))
        raise_failure(*refusal);
}

py::array_t<double> rotate_rows(const Array& values, const Array& axes, const Array& degrees,
                                bool roticate) {
    const Rows v = rows_of(values, "values");
    raise_on_dimension(roticate ? Operation::rotication : Operation::rotation, v.dim);
    const py::ssize_t count = answer_rows(v, rows_of(axes, "axes"));
    if (degrees.ndim() > 1 || (degrees.size() != 1 && degrees.size() != count))
        throw py::value_error("degrees must be one number or one per row");
    const Rows turn{degrees.data(), degrees.size(), 1, true};
    return each_row(values, axes, false,
                    [&turn, roticate](const std::vector<Term>& value, const std::vector<Term>& axis,
                                      int dim, py::ssize_t row, double* out) {
                        const double angle = turn.row(row)[0];
                        if (!std::isfinite(angle)) {
                            std::fill(out, out + dim, no_answer);
                            return;
                        }
                        write_row(rotate(value, axis, angle, roticate, dim), out, dim);
                    });
}

}  // namespace

void bind_arrays(py::module_& module) {
    module.def("_add_arrays", [](const Array& a, const Array& b) {
        return each_row(a, b, false, [](auto& x, auto& y, int dim, py::ssize_t, double* out) {
            write_row(add(x, y, dim), out, dim);
        });
    });
    module.def("_subtract_arrays", [](const Array& a, const Array& b) {
        return each_row(a, b, false, [](auto& x, auto& y, int dim, py::ssize_t, double* out) {
            write_row(add(x, turned_over(y), dim), out, dim);
        });
    });
    module.def("_multiply_arrays", [](const Array& a, const Array& b) {
        return each_row(a, b, false, [](auto& x, auto& y, int dim, py::ssize_t, double* out) {
            write_row(multiply(x, y, dim), out, dim);
        });
    });
    module.def("_divide_arrays", [](const Array& a, const Array& b) {
        return each_row(a, b, false,
                        [](auto& dividend, auto& divisor, int dim, py::ssize_t, double* out) {
                            write_row(divide(divisor, dividend, dim), out, dim);
                        });
    });
    module.def("_dot_arrays", [](const Array& a, const Array& b) {
        return each_row(a, b, true, [](auto& x, auto& y, int dim, py::ssize_t, double* out) {
            const DotOutcome outcome = dot(x, y, dim);
            *out = outcome.failure.failure == Failure::none ? outcome.dot : no_answer;
        });
    });
    module.def("_cross_arrays", [](const Array& a, const Array& b) {
        raise_on_dimension(Operation::cross, rows_of(a, "the first array").dim);
        return each_row(a, b, false, [](auto& x, auto& y, int dim, py::ssize_t, double* out) {
            write_row(cross(x, y, dim), out, dim);
        });
    });
    module.def("_rotate_arrays", &rotate_rows);
}

}  // namespace tolmark::python
