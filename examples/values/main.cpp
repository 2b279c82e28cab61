// values: computing with Zarn Numbers through the values API, at full precision.
//     $ values
//     55i^
//     0.33333333^
#include <iostream>

#include "tolmark/value.h"

int main() {
    using tolmark::Value;
    try {
        // In R3 a product takes the terms as written: i^ * 5i^ and iv * 5i^ are both i^.
        std::cout << (Value("3i^ 8iv", 3) * Value("5i^", 3)).text() << '\n';
        // A number divides as a Counter; the text is rounded where it is written.
        std::cout << (Value("1^", 1) / 3).text(8) << '\n';
    } catch (const tolmark::Refused& refused) {
        std::cerr << refused.what() << '\n';
        return 1;
    }
}
