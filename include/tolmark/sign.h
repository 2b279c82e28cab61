#pragma once

#include <cstdint>
#include <string_view>

namespace tolmark {

// The sign of a term, "^" (up) or "v" (down). A component of a vector also knows two more
// states: untouched (nothing has reached it since it was cleared) and cancelled (two equal
// magnitudes of opposite sign met in a sum of vectors). Neither is ever shown: a component in
// those states has magnitude 0.
enum class Sign : std::uint8_t { untouched, up, down, cancelled };

// True for "^" and "v".
constexpr bool is_signed(Sign sign) {
    return sign == Sign::up || sign == Sign::down;
}

// "^" <-> "v"; untouched and cancelled stay as they are.
constexpr Sign turned(Sign sign) {
    if (sign == Sign::up)
        return Sign::down;
    if (sign == Sign::down)
        return Sign::up;
    return sign;
}

// The sign of a product of two signed factors: alike gives "^".
constexpr Sign product_sign(Sign a, Sign b) {
    return a == b ? Sign::up : Sign::down;
}

// The sign of a number: negative is "v", everything else (zero included) "^".
constexpr Sign sign_of(double value) {
    return value < 0 ? Sign::down : Sign::up;
}

// "^", "v", or the empty text for the states that are never shown.
constexpr std::string_view sign_text(Sign sign) {
    if (sign == Sign::up)
        return "^";
    if (sign == Sign::down)
        return "v";
    return "";
}

}  // namespace tolmark
