// tolmark.evaluate: the expression language, one exact Value per result.
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "bindings.h"
#include "interruption.h"
#include "refusal.h"
#include "tolmark/expression.h"
#include "tolmark/value.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

// The first failed statement: its engine refusal as raise_refusal raises it, or the language's
// own error as tolmark.Refused about the expression. The message starts with where it is, and
// a Refused carries the line and column too.
[[noreturn]] void raise_error(const ExpressionError& error) {
    const std::string message = "line " + std::to_string(error.line) + ", column " +
                                std::to_string(error.column) + ": " + error.message;
    const Place place{error.line, error.column};
    if (error.refusal)
        raise_refusal(*error.refusal, message, place);
    raise_refused(std::string(expression_error_code_name(error.code)), "expression", message,
                  place);
}

std::vector<Value> evaluate_text(const std::string& text, int dim, int digits) {
    // This message spells the dimensions out, so it has to change together with
    // Value::max_dimension; the one for digits follows its constant.
    if (dim < 1 || dim > Value::max_dimension)
        throw py::value_error("dim must be 1, 2, 3 or 4, not " + std::to_string(dim));
    if (digits < 1 || digits > Value::max_digits)
        throw py::value_error("digits must be 1 to " + std::to_string(Value::max_digits) +
                              ", not " + std::to_string(digits));
    // The lambda runs without the GIL, so it may use C++ data such as `text` but no Python
    // objects. An error set by a signal handler is raised here, before the results are looked at.
    const std::vector<StatementResult> results = interruptible([&](const Deadline& deadline) {
        ExpressionContext context;
        context.dimension = dim;
        context.digits = digits;
        // Ctrl-C reaches the evaluation through this deadline, whose own time limit is the clock's
        // maximum.
        context.deadline = deadline;
        return evaluate(text, context);
    });
    std::vector<Value> values;
    for (const StatementResult& result : results) {
        if (result.error)
            raise_error(*result.error);
        if (result.text.empty())
            continue;  // an assignment
        // The list need not match the statements one to one: an assignment, a plain result and a
        // roots() with three roots add 0, 1 and 3 entries, 4 in all.
        if (result.root_values.empty())
            values.push_back(result.value);
        else
            values.insert(values.end(), result.root_values.begin(), result.root_values.end());
    }
    return values;
}

}  // namespace

void bind_expressions(py::module_& module) {
    // pybind11/stl.h makes the returned vector a Python list.
    module.def("evaluate", &evaluate_text, py::arg("text"), py::arg("dim") = 3,
               py::arg("digits") = Value::default_digits,
               R"doc(Evaluates statements of the expression language, at full precision.

Returns one Value per result, in order, exact (not rounded to `digits`, which sets only the
decimals of the statements' text): assignments give none, roots(x, n) gives every root.
The first statement that fails raises tolmark.Refused (tolmark.DivisionByZero for a division
without a quotient, OverflowError for a result too large to hold) whose message starts with
its line and column; a Refused carries them as .line and .column. The GIL is released while
the text is evaluated, and Ctrl-C stops it with KeyboardInterrupt.)doc");
}

}  // namespace tolmark::python
