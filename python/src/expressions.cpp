// tolmark.evaluate: the calculator's expression language, one Value per result.
#include <pybind11/stl.h>

#include <array>

#include "bindings.h"
#include "calculator.h"
#include "tolmark/expression.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

[[noreturn]] void raise_error(const ExpressionError& error) {
    const std::string where =
        "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": ";
    if (error.code == ExpressionErrorCode::out_of_range) {
        PyErr_SetString(PyExc_OverflowError, (where + error.message).c_str());
        throw py::error_already_set();
    }
    const bool by_zero = error.refusal && error.refusal->code == RefusalCode::divide_by_zero;
    const std::string code(error.refusal ? refusal_code_name(error.refusal->code)
                                         : expression_error_code_name(error.code));
    // The engine's refusals name the operation's input; the language's own errors are about
    // the expression text.
    const std::string field(error.refusal ? field_info(error.refusal->field).name : "expression");
    const py::module_ errors = py::module_::import("tolmark._errors");
    const py::object raised =
        errors.attr(by_zero ? "DivisionByZero" : "Refused")(code, field, where + error.message);
    PyErr_SetObject(raised.get_type().ptr(), raised.ptr());
    throw py::error_already_set();
}

std::vector<Value> evaluate_text(const std::string& text, int dim) {
    if (dim < 1 || dim > 4)
        throw py::value_error("dim must be 1, 2, 3 or 4");
    ExpressionContext context;
    context.dimension = dim;
    std::vector<StatementResult> results;
    {
        py::gil_scoped_release released;
        results = evaluate(text, context);
    }
    std::vector<Value> values;
    for (const StatementResult& result : results) {
        if (result.error)
            raise_error(*result.error);
        if (result.text.empty())
            continue;  // an assignment
        const std::span<const ComponentVector> shown =
            result.roots.empty() ? std::span(&result.vector, 1) : std::span(result.roots);
        for (const ComponentVector& vector : shown) {
            std::array<double, 4> components{};
            for (int c = 0; c < dim; ++c)
                components[c] = signed_value(vector, c);
            values.push_back(value_from_components(std::span(components).first(dim)));
        }
    }
    return values;
}

}  // namespace

void bind_expressions(py::module_& module) {
    module.def("evaluate", &evaluate_text, py::arg("text"), py::arg("dim") = 3,
               R"doc(Evaluates statements of the calculator's expression language.

Returns one Value per result, in order: assignments give none, roots(x, n) gives every root.
The first statement that fails raises tolmark.Refused (tolmark.DivisionByZero for a division
by zero, OverflowError for a result too large to hold) whose message starts with its line and
column.)doc");
}

}  // namespace tolmark::python
