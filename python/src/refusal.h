// How a refusal reaches Python: tolmark.Refused(code, field, message), or one of Python's own
// exceptions where Python has one for the condition.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "tolmark/refusal.h"

namespace tolmark::python {

// Where in an expression a refusal is: 1-based line and byte column. A refusal without one
// has None for both.
struct Place {
    int line = 0;
    int column = 0;
};

// Raises the exception of a refusal: tolmark.DivisionByZero (also a ZeroDivisionError) for
// divide_by_zero and no_quotient, OverflowError for out_of_range, tolmark.Refused (a
// ValueError) for every other code. The message is the refusal's words on one line, unless
// one is given.
[[noreturn]] void raise_refusal(const Refusal& refusal);
[[noreturn]] void raise_refusal(const Refusal& refusal, const std::string& message,
                                const std::optional<Place>& place = std::nullopt);

// Raises tolmark.Refused for a reason that is not in the refusal table.
[[noreturn]] void raise_refused(const std::string& code, const std::string& field,
                                const std::string& message,
                                const std::optional<Place>& place = std::nullopt);

// Makes every tolmark::Refused that leaves one of the module's functions raise as
// raise_refusal does.
void register_refusal_translator();

}  // namespace tolmark::python
