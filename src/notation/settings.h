#pragma once

namespace tolmark {

// Decimals to which shown magnitudes are rounded; fixed when the program is built.
#ifndef TOLMARK_ROUND_FACTOR
#define TOLMARK_ROUND_FACTOR 5
#endif

constexpr int round_factor = TOLMARK_ROUND_FACTOR;

}  // namespace tolmark
