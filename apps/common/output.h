#pragma once

#include <initializer_list>
#include <ostream>
#include <string_view>

namespace tolmark {

// Prints one line: the pieces joined by single blanks, then a line break.
inline void print_line(std::ostream& out, std::initializer_list<std::string_view> pieces) {
    bool first = true;
    for (std::string_view piece : pieces) {
        if (!first)
            out << ' ';
        out << piece;
        first = false;
    }
    out << '\n';
}

}  // namespace tolmark
