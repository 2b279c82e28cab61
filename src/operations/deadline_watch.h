#pragma once

#include <chrono>
#include <cstdint>

namespace tolmark {

// Watches a request's deadline from a loop whose steps are too short to read the clock at
// each: the clock is read once every `stride` steps, a few microseconds of work apart, so a
// loop stops soon after the deadline at a negligible cost. Without a deadline it never reads
// the clock at all.
class DeadlineWatch {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint32_t stride = 1024;

    explicit DeadlineWatch(Clock::time_point deadline) : deadline_(deadline) {}

    // One step of the loop; true once the deadline has passed.
    bool passed() {
        if (++steps_ < stride)
            return false;
        steps_ = 0;
        return deadline_ != Clock::time_point::max() && Clock::now() >= deadline_;
    }

  private:
    Clock::time_point deadline_;
    std::uint32_t steps_ = 0;
};

}  // namespace tolmark
