#include "values/check_input.h"

#include <functional>

namespace {

constexpr std::string_view surviving = "eijkIJK0123456789 ^v\n.?";
constexpr std::string_view white_space = " \t\n\r\v\f";

std::string_view strip(std::string_view text) {
    const size_t first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos)
        return "";
    const size_t last = text.find_last_not_of(white_space);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> terms;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && white_space.find(text[i]) != std::string_view::npos)
            ++i;
        const size_t start = i;
        while (i < text.size() && white_space.find(text[i]) == std::string_view::npos)
            ++i;
        if (i > start)
            terms.emplace_back(text.substr(start, i - start));
    }
    return terms;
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

// Keeps the characters of the notation, with a comma read as a blank; lowers I, J and K;
// collapses runs of points into one.
std::string clean(std::string_view line) {
    std::string cleaned;
    for (char c : strip(line)) {
        if (c == ',')
            c = ' ';
        if (!contains(surviving, c))
            continue;
        if (c == 'I' || c == 'J' || c == 'K')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == '.' && !cleaned.empty() && cleaned.back() == '.')
            continue;
        cleaned += c;
    }
    return std::string(strip(cleaned));
}

// The rules of a line. Each gives the message of its failure, or nothing.
using Message = std::optional<std::string>;
struct Line {
    const std::string& cleaned;
    const std::vector<std::string>& typed;  // terms as typed, before "e" terms become "0^"
    const std::vector<std::string>& terms;
    const LineContext& context;
};

Message letters_beyond_dimension(const Line& line) {
    const int dim = line.context.dim;
    const std::string_view beyond = dim == 1 ? "ijk" : dim == 2 ? "jk" : dim == 3 ? "k" : "";
    if (contains_any(line.cleaned, beyond))
        return "Bad Opposite Value input";
    return std::nullopt;
}

Message empty_line(const Line& line) {
    if (line.cleaned.empty() && !is_memory_operation(line.context.operation))
        return "Missing or bad Opposite Value input";
    return std::nullopt;
}

// A sign character, if present, must stand once and at the end of its term.
Message sign_not_at_end(const Line& line) {
    for (const std::string& term : line.typed) {
        for (char sign : {'v', '^'}) {
            const size_t first = term.find(sign);
            if (first != std::string::npos && first != term.size() - 1)
                return "Bad Opposite Value input";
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
                message = "Bad Opposite Value or Counter input";
        } else if (!is_memory_operation(op)) {
            message = "Bad Opposite Value or Counter input";
        }
    }
    return message;
}

Message r4_root_of_several_terms(const Line& line) {
    if (line.context.operation == Operation::root && line.context.dim > 3 && line.terms.size() > 1)
        return "For R4 and higher, only roots of single terms can be calculated";
    return std::nullopt;
}

Message divisor_zero(const Line& line) {
    if (line.context.operation != Operation::divide || !line.context.first_input ||
        line.terms.size() != 1)
        return std::nullopt;
    const std::string& term = line.terms[0];
    const auto counter_value = has_sign(term) ? std::nullopt : read_magnitude(term);
    if (term == "0^" || (counter_value && *counter_value == 0))
        return "Cannot divide by 0";
    return std::nullopt;
}

}  // namespace

CheckedLine check_input(std::string_view text, const LineContext& context) {
    const std::string cleaned = clean(text);
    std::vector<std::string> typed = split(cleaned);
    if (typed.empty())
        typed.emplace_back();
    std::vector<std::string> terms = typed;
    for (std::string& term : terms) {
        // Exponent form is not part of the notation; such a term stands for zero.
        if (contains(term, 'e') || term == "0")
            term = "0^";
    }

    // The order of the rules decides which message a line with several faults gets: the last.
    const Line line{cleaned, typed, terms, context};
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

    CheckedLine checked;
    if (refusal)
        checked.refusal = Refusal{*refusal};
    if (!empty_line(line))
        checked.texts = std::move(terms);
    return checked;
}

ReadTerms read_terms(const std::vector<std::string>& texts) {
    ReadTerms read;
    for (const std::string& text : texts) {
        if (text.empty())
            continue;
        if (auto term = read_term(text)) {
            read.terms.push_back(*term);
        } else {
            ++read.unreadable;
        }
    }
    return read;
}
