#pragma once

#include <cstdint>

#include "tolmark/deadline.h"

namespace tolmark {

// Watches a deadline from a loop whose steps are too short to read the clock at each: the
// clock is read once every `stride` steps, a few microseconds of work apart, so a loop stops
// soon after the deadline (or an interruption) at a negligible cost. Without either it never
// reads the clock at all.
class DeadlineWatch {
  public:
    static constexpr std::uint32_t stride = 1024;

    explicit DeadlineWatch(Deadline deadline) : deadline_(deadline) {}

    // One step of the loop; true once the deadline has passed.
    bool passed() {
        if (++steps_ < stride)
            return false;
        steps_ = 0;
        return deadline_.bounded() && deadline_.passed();
    }

  private:
    Deadline deadline_;
    std::uint32_t steps_ = 0;
};

}  // namespace tolmark
