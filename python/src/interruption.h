// Ctrl-C during a long computation that runs without the GIL: the engine asks the interruption
// now and then, and at most every few milliseconds it takes the GIL and lets Python run its
// signal handlers. A handler that raises (KeyboardInterrupt) stops the computation; the error
// stays pending until the computation has returned, then it is raised in place of the refusal
// the computation gave up with.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>

#include "tolmark/deadline.h"

namespace tolmark::python {

// Python runs signal handlers in its main thread only: elsewhere there is nothing to look for,
// and the GIL is left alone.
void remember_main_thread();

class PythonInterruption final : public Interruption {
  public:
    // Made with the GIL held, in the thread that computes.
    PythonInterruption();
    // Called by the computing thread, without the GIL.
    bool requested() override;
    // With the GIL held: raises the error a signal handler set in this thread, if one did.
    void raise_if_pending() const;

  private:
    Deadline::Clock::time_point next_check_;
    bool main_thread_;
    bool pending_ = false;
    static constexpr std::chrono::milliseconds check_interval{10};
};

// Runs `compute()` without the GIL, stoppable by Ctrl-C: it is handed a Deadline that only
// the interruption can make pass. A KeyboardInterrupt (or whatever a signal handler raised)
// is raised after it returns, in place of its answer or of its timed_out refusal.
template <class Compute>
auto interruptible(const Compute& compute) {
    PythonInterruption interruption;
    const Deadline deadline(Deadline::Clock::time_point::max(), &interruption);
    try {
        auto answer = [&] {
            pybind11::gil_scoped_release released;
            return compute(deadline);
        }();
        interruption.raise_if_pending();
        return answer;
    } catch (const pybind11::error_already_set&) {
        throw;
    } catch (...) {
        interruption.raise_if_pending();
        throw;
    }
}

}  // namespace tolmark::python
