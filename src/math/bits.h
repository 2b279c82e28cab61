// The bits of a double and back, as the elementary functions read and build them
// (std::bit_cast, which Emscripten's C++ library lacks).
#pragma once

#include <cstdint>
#include <cstring>

namespace tolmark::math::detail {

inline std::uint64_t bits_of(double x) {
    std::uint64_t i;
    std::memcpy(&i, &x, sizeof i);
    return i;
}

inline double from_bits(std::uint64_t i) {
    double x;
    std::memcpy(&x, &i, sizeof x);
    return x;
}

}  // namespace tolmark::math::detail
