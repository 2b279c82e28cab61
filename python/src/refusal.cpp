#include "refusal.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

// The batch edition ends most messages with "\n " or "\n"; Python's carry none.
std::string without_line_breaks(const std::string& message) {
    const size_t end = message.find_last_not_of(" \n\r");
    return end == std::string::npos ? std::string() : message.substr(0, end + 1);
}

}  // namespace

// Today the engine gives a refusal as its message alone, so every engine refusal has the code
// "refused"; the field is the one the caller checked, when it knows it. Once the engine gives
// {code, field}, both come from there.
PythonRefusal python_refusal(Failure failure, const std::string& message,
                             std::optional<Field> field) {
    PythonRefusal refusal;
    refusal.code = failure == Failure::no_quotient ? "division_by_zero" : "refused";
    if (field)
        refusal.field = std::string(field_info(*field).name);
    refusal.message = without_line_breaks(message);
    return refusal;
}

py::dict refusal_dict(const PythonRefusal& refusal) {
    py::dict entry;
    entry["code"] = refusal.code;
    entry["field"] = refusal.field ? py::object(py::str(*refusal.field)) : py::object(py::none());
    entry["message"] = refusal.message;
    return entry;
}

void raise_failure(const Outcome& outcome) {
    if (outcome.failure == Failure::out_of_range) {
        PyErr_SetString(PyExc_OverflowError, outcome.message.c_str());
        throw py::error_already_set();
    }
    const PythonRefusal refusal = python_refusal(outcome.failure, outcome.message, outcome.field);
    const py::module_ errors = py::module_::import("tolmark._errors");
    const char* name = outcome.failure == Failure::no_quotient ? "DivisionByZero" : "Refused";
    const py::object error = errors.attr(name)(
        refusal.code, refusal.field ? py::object(py::str(*refusal.field)) : py::object(py::none()),
        refusal.message);
    PyErr_SetObject(error.get_type().ptr(), error.ptr());
    throw py::error_already_set();
}

}  // namespace tolmark::python
