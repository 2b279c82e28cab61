#include "values/check_input.h"

#include <string_view>

#include "values/term.h"

namespace {

constexpr std::string_view surviving = "eijkIJK0123456789 ^v\n.?";
constexpr std::string_view white_space = " \t\n\r\v\f";

std::string strip(const std::string& text) {
    const size_t first = text.find_first_not_of(white_space);
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(white_space);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> terms;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && white_space.find(text[i]) != std::string_view::npos)
            ++i;
        const size_t start = i;
        while (i < text.size() && white_space.find(text[i]) == std::string_view::npos)
            ++i;
        if (i > start)
            terms.push_back(text.substr(start, i - start));
    }
    return terms;
}

bool contains(const std::string& text, char c) {
    return text.find(c) != std::string::npos;
}

bool contains_any(const std::string& text, std::string_view chars) {
    return text.find_first_of(chars) != std::string::npos;
}

// A sign character, if present, must stand once and at the end of its term.
bool sign_at_end(const std::string& term, char sign) {
    const size_t first = term.find(sign);
    return first == std::string::npos || first == term.size() - 1;
}

bool is_memory_operation(const std::string& operation) {
    return operation == "M+" || operation == "FlipM" || operation == "Mc";
}

}  // namespace

CheckedInput check_input(CalculatorState& state, const std::string& line,
                         const std::string& operator_flag) {
    CheckedInput checked;
    state.no_terms = 0;
    auto fail = [&](const std::string& message) {
        checked.status = "Bad";
        state.error = message;
    };

    std::string text = strip(line);
    for (char& c : text) {
        if (c == ',')
            c = ' ';
    }
    std::string cleaned;
    for (char c : text) {
        if (surviving.find(c) != std::string_view::npos)
            cleaned += c;
    }
    for (char& c : cleaned) {
        if (c == 'I')
            c = 'i';
        if (c == 'J')
            c = 'j';
        if (c == 'K')
            c = 'k';
    }

    const int dim = dimension(state);
    if ((dim == 1 && contains_any(cleaned, "ijk")) || (dim == 2 && contains_any(cleaned, "jk")) ||
        (dim == 3 && contains(cleaned, 'k'))) {
        fail("Bad Opposite Value input");
    }

    std::string collapsed;
    for (char c : cleaned) {
        if (c == '.' && !collapsed.empty() && collapsed.back() == '.')
            continue;
        collapsed += c;
    }
    collapsed = strip(collapsed);

    const std::string& operation = state.operation;
    if (collapsed.empty() && !is_memory_operation(operation)) {
        fail("Missing or bad Opposite Value input");
    } else {
        std::vector<std::string> terms = split(collapsed);
        if (terms.empty())
            terms.push_back("");

        for (std::string& term : terms) {
            const std::string typed = term;
            if (contains(term, 'e') || term == "0")
                term = "0^";
            if (!sign_at_end(typed, 'v') || !sign_at_end(typed, '^')) {
                fail("Bad Opposite Value input");
            }
            ++state.no_terms;
        }

        for (const std::string& term : terms) {
            if (contains(term, 'v') || contains(term, '^'))
                continue;
            if ((operation == "*" || operation == "/") && operator_flag == "y" &&
                terms.size() == 1) {
                if (contains_any(term, "ijk"))
                    fail("Bad Opposite Value or Counter input");
            } else if (!is_memory_operation(operation)) {
                fail("Bad Opposite Value or Counter input");
            }
        }

        if (operation == "Root" && dim > 3 && terms.size() > 1) {
            fail("For R4 and higher, only roots of single terms can be calculated");
        }

        if (operation == "/" && operator_flag == "y" && terms.size() == 1) {
            const std::string& term = terms[0];
            const bool counter = !contains(term, 'v') && !contains(term, '^');
            const auto counter_value = read_magnitude(term);
            if (term == "0^" || (counter && counter_value && *counter_value == 0)) {
                fail("Cannot divide by 0");
            }
        }
        checked.terms = std::move(terms);
    }

    if (checked.status == "Bad" && is_online(state))
        print_line(state, {state.error});
    return checked;
}
