#include "interruption.h"

namespace tolmark::python {

namespace py = pybind11;

bool PythonInterruption::requested() {
    if (pending_)
        return true;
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
