/*
 * Turns the engine's refusals into Python exceptions, the refusal's code choosing the class. Code
 * holding a Refusal can raise it directly, while a Refused that leaves a bound function is caught
 * by the registered translator and sent through the same raise_refusal, so both ways end in the
 * same exception. The Python error is set first, and py::error_already_set then carries it through
 * the C++ frames. All of this calls Python, so the GIL must be held.
 */
#include "refusal.h"

#include "tolmark/value.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

// A message may quote what was typed: bytes that are no UTF-8 show as U+FFFD, so that raising
// never fails in its turn.
py::str text_of(const std::string& message) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace"));
}

[[noreturn]] void raise(const char* exception, const std::string& code, const std::string& field,
                        const std::string& message, const std::optional<Place>& place) {
    const py::module_ errors = py::module_::import("tolmark._errors");
    py::object line = py::none();
    py::object column = py::none();
    if (place) {
        line = py::int_(place->line);
        column = py::int_(place->column);
    }
    // The arguments go by position, so the constructors in tolmark._errors must keep this order;
    // without a place, the last two are None.
    const py::object error = errors.attr(exception)(code, field, text_of(message), line, column);
    PyErr_SetObject(error.get_type().ptr(), error.ptr());
    throw py::error_already_set();
}

}  // namespace

void raise_refusal(const Refusal& refusal) {
    raise_refusal(refusal, plain_message(refusal));
}

void raise_refusal(const Refusal& refusal, const std::string& message,
                   const std::optional<Place>& place) {
    const std::string code(refusal_code_name(refusal.code));
    const std::string field(field_info(refusal.field).name);
    switch (refusal.code) {
        // OverflowError gets the message alone: code, field and place are dropped, so a position
        // survives only if the message already holds it.
        case RefusalCode::out_of_range:
            PyErr_SetObject(PyExc_OverflowError, text_of(message).ptr());
            throw py::error_already_set();
        case RefusalCode::divide_by_zero:
        case RefusalCode::no_quotient:
            raise("DivisionByZero", code, field, message, place);
        default:
            raise("Refused", code, field, message, place);
    }
}

void raise_refused(const std::string& code, const std::string& field, const std::string& message,
                   const std::optional<Place>& place) {
    raise("Refused", code, field, message, place);
}

void register_refusal_translator() {
    py::register_local_exception_translator([](std::exception_ptr thrown) {
        if (!thrown)
            return;
        // Exceptions other than Refused pass out of this try, which lets pybind11 offer them to
        // its next translator.
        try {
            std::rethrow_exception(thrown);
        } catch (const Refused& refused) {
            try {
                raise_refusal(refused.refusal());
            } catch (py::error_already_set& raised) {
                // Constructing error_already_set took the error out of the interpreter, so it has
                // to be put back before returning.
                raised.restore();  // a translator leaves the Python error set
            }
        }
    });
}

}  // namespace tolmark::python
