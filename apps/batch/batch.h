#pragma once

#include <istream>
#include <ostream>

namespace tolmark {

// The batch edition: reads one request of eleven lines, prints the lines the operation shows
// and then the answer line.
void run_batch(std::istream& in, std::ostream& out);

}  // namespace tolmark
