#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tolmark/export.h"
#include "tolmark/sign.h"

namespace tolmark {

// An Opposite Value: a signed unit on one component (0 plain, 1 i, 2 j, 3 k). Its code
// numbers the eight values "^", "v", "i^", "iv", "j^", "jv", "k^", "kv" from 0 to 7, the
// order of the rows and columns of the product tables.
struct OppositeValue {
    int component = 0;
    Sign sign = Sign::up;

    int code() const { return 2 * component + (sign == Sign::down ? 1 : 0); }
    static OppositeValue from_code(int code) {
        return {code / 2, code % 2 == 1 ? Sign::down : Sign::up};
    }
};

// The letter written before the sign: "", "i", "j", "k".
TOLMARK_API std::string_view component_letter(int component);

// "jv" and the like.
TOLMARK_API std::string opposite_text(OppositeValue value);

// The Opposite Value a text names exactly, or nothing.
TOLMARK_API std::optional<OppositeValue> read_opposite(std::string_view text);

}  // namespace tolmark
