#include "tolmark/check_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tolmark {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool contains(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

bool contains_any(std::string_view text, std::string_view chars) {
    return text.find_first_of(chars) != std::string_view::npos;
}

bool has_sign(std::string_view term) {
    return contains(term, 'v') || contains(term, '^');
}

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '+' || c == ',' || c == '(' || c == ')';
}

// A "+" or "-" that, with the digit after it, continues the term's magnitude as the sign of
// its exponent, as in 1e+20 and 2.5e-3.
bool exponent_sign(const std::string& term, std::string_view line, size_t at) {
    if (at + 1 >= line.size())
        return false;
    const std::string continued = term + line[at] + line[at + 1];
    return magnitude_length(continued) == continued.size();
}

// A line split into term texts at the separators, the capitals the notation allows
// lowered and runs of points collapsed into one; nothing when the line holds a character
// outside the notation.
std::optional<std::vector<std::string>> split_terms(std::string_view line) {
    std::vector<std::string> terms;
    std::string term;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (contains("VEIJK", c))
            c = static_cast<char>(c - 'A' + 'a');
        if ((c == '+' || c == '-') && exponent_sign(term, line, i)) {
            term += c;
        } else if (is_separator(c)) {
            if (!term.empty())
                terms.push_back(std::move(term));
            term.clear();
        } else if (!is_digit(c) && !contains(".eijk^v", c)) {
            return std::nullopt;
        } else if (c != '.' || term.empty() || term.back() != '.') {
            term += c;
        }
    }
    if (!term.empty())
        terms.push_back(std::move(term));
    return terms;
}

// The rules of a line. Each gives the code of its failure, or nothing.
using Message = std::optional<RefusalCode>;
struct Line {
    const std::vector<std::string>& terms;
    const LineContext& context;
};

Message letters_beyond_dimension(const Line& line) {
    const int dim = line.context.dim;
    const std::string_view beyond = dim == 1 ? "ijk" : dim == 2 ? "jk" : dim == 3 ? "k" : "";
    for (const std::string& term : line.terms) {
        if (contains_any(term, beyond))
            return RefusalCode::letter_beyond_dimension;
    }
    return std::nullopt;
}

Message empty_line(const Line& line) {
    if (line.terms.empty() && !is_memory_operation(line.context.operation))
        return RefusalCode::missing_value;
    return std::nullopt;
}

// A sign character, if present, must stand once and at the end of its term.
Message sign_not_at_end(const Line& line) {
    for (const std::string& term : line.terms) {
        for (char sign : {'v', '^'}) {
            const size_t first = term.find(sign);
            if (first != std::string::npos && first != term.size() - 1)
                return RefusalCode::misplaced_sign;
        }
    }
    return std::nullopt;
}

// A term without a sign is a Counter: only the single Operator of "*" and "/" may be one.
Message misplaced_counter(const Line& line) {
    const Operation op = line.context.operation;
    const bool counter_allowed = (op == Operation::multiply || op == Operation::divide) &&
                                 line.context.first_input && line.terms.size() == 1;
    Message message;
    for (const std::string& term : line.terms) {
        if (has_sign(term))
            continue;
        if (counter_allowed) {
            if (contains_any(term, "ijk"))
                message = RefusalCode::number_without_sign;
        } else if (!is_memory_operation(op)) {
            message = RefusalCode::number_without_sign;
        }
    }
    return message;
}

Message r4_root_of_several_terms(const Line& line) {
    if (line.context.operation == Operation::root && line.context.dim > 3 && line.terms.size() > 1)
        return RefusalCode::root_of_several_terms;
    return std::nullopt;
}

Message divisor_zero(const Line& line) {
    if (line.context.operation != Operation::divide || !line.context.first_input ||
        line.terms.size() != 1)
        return std::nullopt;
    const std::string& term = line.terms[0];
    const auto counter_value = has_sign(term) ? std::nullopt : read_magnitude(term);
    if (term == "0^" || (counter_value && *counter_value == 0))
        return RefusalCode::divide_by_zero;
    return std::nullopt;
}

// An "e" that is not the exponent of the term's magnitude is no part of a number; every "e"
// of the term is judged, not only its first (2 1e3e3^).
bool has_stray_exponent(const std::string& term) {
    return term.find('e', magnitude_length(term)) != std::string::npos;
}

// Why a term text that passed the rules of its line could not be read.
RefusalCode unreadable_reason(std::string_view text) {
    const std::string magnitude(text.substr(0, magnitude_length(text)));
    const bool has_digit = magnitude.find_first_of("0123456789") != std::string::npos;
    if (has_digit && !std::isfinite(std::strtod(magnitude.c_str(), nullptr)))
        return RefusalCode::too_large;
    return RefusalCode::unknown_opposite_value;
}

}  // namespace

CheckedLine check_input(std::string_view text, const LineContext& context) {
    CheckedLine checked;
    auto split = split_terms(text);
    // Anything outside the notation would otherwise be misread: 0x10^ is no 10^.
    bool stray = !split;
    for (const std::string& term : split ? *split : std::vector<std::string>{})
        stray = stray || has_stray_exponent(term);
    if (stray) {
        checked.refusal = Refusal{RefusalCode::stray_character, context.field, {}};
        return checked;
    }
    std::vector<std::string>& terms = *split;
    for (std::string& term : terms) {
        if (term == "0")
            term = "0^";
    }

    // The order of the rules decides which message a line with several faults gets: the last.
    const Line line{terms, context};
    Message refusal = letters_beyond_dimension(line);
    if (Message empty = empty_line(line)) {
        refusal = empty;
    } else {
        for (auto rule :
             {sign_not_at_end, misplaced_counter, r4_root_of_several_terms, divisor_zero}) {
            if (Message message = rule(line))
                refusal = message;
        }
    }

    if (refusal)
        checked.refusal = Refusal{*refusal, context.field, {}};
    if (terms.empty() && is_memory_operation(context.operation))
        terms.emplace_back();
    checked.texts = std::move(terms);
    return checked;
}

std::size_t count_terms(std::string_view line) {
    const auto terms = split_terms(line);
    return terms ? terms->size() : 0;
}

ReadTerms read_terms(const std::vector<std::string>& texts) {
    ReadTerms read;
    for (const std::string& text : texts) {
        if (text.empty())
            continue;
        if (auto term = read_term(text)) {
            read.terms.push_back(*term);
        } else {
            read.unreadable.push_back(unreadable_reason(text));
        }
    }
    return read;
}

}  // namespace tolmark
