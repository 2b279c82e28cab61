#include "refusal.h"

#include "operations/shown.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

// The engine shows some lines after a line break of its own; Python's messages carry none.
std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \n\r");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \n\r") - first + 1);
}

[[noreturn]] void raise(const char* exception, const std::string& code, py::object field,
                        const std::string& message) {
    const py::module_ errors = py::module_::import("tolmark._errors");
    const py::object error = errors.attr(exception)(code, std::move(field), message);
    PyErr_SetObject(error.get_type().ptr(), error.ptr());
    throw py::error_already_set();
}

py::str field_name(Field field) {
    return py::str(std::string(field_info(field).name));
}

[[noreturn]] void raise_refusal(const Refusal& refusal) {
    const char* exception =
        refusal.code == RefusalCode::divide_by_zero ? "DivisionByZero" : "Refused";
    raise(exception, std::string(refusal_code_name(refusal.code)), field_name(refusal.field),
          plain_message(refusal));
}

}  // namespace

void raise_failure(const Outcome& outcome) {
    switch (outcome.failure) {
        case Failure::refused:
            raise_refusal(*outcome.refusal);
        case Failure::no_quotient:
            raise("DivisionByZero", no_quotient_code, field_name(Field::operator_terms),
                  trimmed(outcome.shown_line));
        case Failure::no_root:
            raise("Refused", no_root_code, field_name(Field::expression),
                  trimmed(outcome.shown_line));
        case Failure::out_of_range:
        case Failure::none:
            break;
    }
    PyErr_SetString(PyExc_OverflowError, out_of_range_text.c_str());
    throw py::error_already_set();
}

}  // namespace tolmark::python
