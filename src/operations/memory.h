#pragma once

#include "tolmark/request.h"

namespace tolmark {

// "M+", "Mc", "Mr" and "FlipM": changes the session's memory (adds the last result, clears
// it, leaves it, or turns every sign over), then shows the last result and the memory.
Answer memory_operation(const Request& request, Session& session);

}  // namespace tolmark
