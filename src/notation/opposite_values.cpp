/*
 * Turns Opposite Values into text and back through one shared table of letters, indexed by
 * component number.
 */
#include "tolmark/opposite_values.h"

#include <array>

namespace tolmark {

namespace {

constexpr std::array<std::string_view, 4> letters = {"", "i", "j", "k"};

}  // namespace

std::string_view component_letter(int component) {
    // Indexes the table directly, so component must be 0 to 3.
    return letters[static_cast<size_t>(component)];
}

std::string opposite_text(OppositeValue value) {
    std::string text(component_letter(value.component));
    text += sign_text(value.sign);
    return text;
}

std::optional<OppositeValue> read_opposite(std::string_view text) {
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    const char last = text.back();
    if (last != '^' && last != 'v')
        return std::nullopt;
    const std::string_view letter = text.substr(0, text.size() - 1);
    // For "kv" the letter "k" matches at index 3, giving component 3 with Sign::down; an unknown
    // letter ends in nullopt.
    for (int c = 0; c < 4; ++c) {
        if (letter == letters[static_cast<size_t>(c)])
            return OppositeValue{c, last == 'v' ? Sign::down : Sign::up};
    }
    return std::nullopt;
}

}  // namespace tolmark
