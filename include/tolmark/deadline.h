#pragma once

#include <chrono>

#include "tolmark/export.h"

namespace tolmark {

// Asked now and then by a long computation whether to stop before its time is up: Ctrl-C at a
// prompt, a KeyboardInterrupt in Python. `requested` is called from the computing thread, at
// most once every few microseconds of work, so it must be cheap or limit its own cost.
class Interruption {
  public:
    virtual bool requested() = 0;

  protected:
    ~Interruption() = default;
};

// When a long computation gives up: a point in time (none by default), and an interruption
// that may stop it sooner. Copied freely; the interruption is borrowed and must outlive every
// computation that is handed it.
class Deadline {
  public:
    using Clock = std::chrono::steady_clock;

    constexpr Deadline() = default;
    // A point in time is a deadline of its own (Clock::time_point::max() is none).
    constexpr Deadline(Clock::time_point at) : at_(at) {}  // NOLINT: implicit on purpose
    constexpr Deadline(Clock::time_point at, Interruption* interruption)
        : at_(at), interruption_(interruption) {}

    // No time and no interruption: a computation that never gives up.
    static constexpr Deadline max() { return Deadline(); }

    constexpr Clock::time_point at() const { return at_; }
    constexpr Interruption* interruption() const { return interruption_; }
    // Whether anything can stop the computation; without it nobody need read the clock.
    constexpr bool bounded() const {
        return at_ != Clock::time_point::max() || interruption_ != nullptr;
    }
    // The same interruption with the earlier of the two times.
    constexpr Deadline sooner(Clock::time_point at) const {
        return Deadline(at < at_ ? at : at_, interruption_);
    }

    // Whether the time has come or an interruption was asked for. Reads the clock.
    bool passed() const {
        if (interruption_ != nullptr && interruption_->requested())
            return true;
        return at_ != Clock::time_point::max() && Clock::now() >= at_;
    }

  private:
    Clock::time_point at_ = Clock::time_point::max();
    Interruption* interruption_ = nullptr;
};

}  // namespace tolmark
