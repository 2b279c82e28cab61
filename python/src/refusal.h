// How a failed operation reaches Python: tolmark.Refused(code, field, message), or one of
// Python's own exceptions.
#pragma once

#include <pybind11/pybind11.h>

#include "calculator.h"

namespace tolmark::python {

// The codes of the failures that are no refusal of the engine's table: the line an operation
// showed in place of a value.
inline constexpr const char* no_quotient_code = "no_quotient";
inline constexpr const char* no_root_code = "no_root";

// Raises the exception of a failed outcome: tolmark.Refused, tolmark.DivisionByZero (also a
// ZeroDivisionError) for a division without a quotient, or OverflowError.
[[noreturn]] void raise_failure(const Outcome& outcome);

}  // namespace tolmark::python
