#include "interruption.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {
unsigned long main_thread_id = 0;
}

void remember_main_thread() {
    main_thread_id =
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
}

PythonInterruption::PythonInterruption()
    : next_check_(Deadline::Clock::now() + check_interval),
      main_thread_(PyThread_get_thread_ident() == main_thread_id) {}

bool PythonInterruption::requested() {
    if (pending_)
        return true;
    if (!main_thread_)
        return false;
    // The clock is cheap; taking the GIL is not, and another thread may hold it for a while.
    const auto now = Deadline::Clock::now();
    if (now < next_check_)
        return false;
    {
        py::gil_scoped_acquire held;
        pending_ = PyErr_CheckSignals() != 0;
    }
    next_check_ = Deadline::Clock::now() + check_interval;
    return pending_;
}

void PythonInterruption::raise_if_pending() const {
    if (pending_)
        throw py::error_already_set();
}

}  // namespace tolmark::python
