// How a refusal of the calculator reaches Python: tolmark.Refused(code, field, message).
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "calculator.h"

namespace tolmark::python {

// A refusal as Python sees it.
struct PythonRefusal {
    std::string code;
    std::optional<std::string> field;  // a request field name ("operator"), or none
    std::string message;               // without the batch edition's line breaks
};

// The one place where the engine's refusal becomes Python's.
PythonRefusal python_refusal(Failure failure, const std::string& message,
                             std::optional<Field> field);

// As a dict {"code", "field", "message"} (the API's refusal entries).
pybind11::dict refusal_dict(const PythonRefusal& refusal);

// Raises the exception of a failed outcome: tolmark.Refused, tolmark.DivisionByZero (also a
// ZeroDivisionError) or OverflowError.
[[noreturn]] void raise_failure(const Outcome& outcome);

}  // namespace tolmark::python
