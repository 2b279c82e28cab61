#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "batch/batch.h"
#include "console/program.h"

using namespace tolmark;

// Aborts with a message, so that the fuzzer records the input.
inline void fuzz_fail(const char* what, const std::string& output) {
    std::fprintf(stderr, "invariant broken: %s\n--- output ---\n%s\n", what, output.c_str());
    std::abort();
}

// One whole run of the interactive dialogue on the given input text: what it printed.
inline std::string run_console_text(const std::string& input, int top_dimension) {
    std::istringstream in(input);
    std::ostringstream out;
    tolmark::run_console_program(top_dimension, in, out);
    return out.str();
}

// One whole run of the batch edition on the given input text: what it printed.
inline std::string run_batch_text(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    tolmark::run_batch(in, out);
    return out.str();
}

// The words of a text: its runs of letters and digits.
inline std::set<std::string> words_of(const std::string& text) {
    std::set<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > at)
            words.insert(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// No number the program writes may be infinite or undefined. Typed text is echoed back (trace
// lines, refused operations and memory lines), so a word of the output that spells "inf" or
// "nan" is excused only when the input holds that same word; anything computed is not.
inline void check_no_inf_nan(const std::string& input, const std::string& output) {
    if (output.find("inf") == std::string::npos && output.find("nan") == std::string::npos)
        return;
    const std::set<std::string> typed = words_of(input);
    for (const std::string& word : words_of(output)) {
        if ((word.find("inf") != std::string::npos || word.find("nan") != std::string::npos) &&
            typed.count(word) == 0)
            fuzz_fail("output contains inf or nan", output);
    }
}

// A number as results show it: digits, an optional fraction, an optional exponent, not zero.
inline bool is_result_number(const std::string& text) {
    size_t at = 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        return at > start;
    };
    if (!digits())
        return false;
    if (at < text.size() && text[at] == '.' && (++at, !digits()))
        return false;
    if (at < text.size() && text[at] == 'e') {
        ++at;
        if (at == text.size() || (text[at] != '+' && text[at] != '-'))
            return false;
        ++at;
        if (!digits())
            return false;
    }
    const std::string mantissa = text.substr(0, text.find('e'));
    return at == text.size() && mantissa.find_first_not_of("0.") != std::string::npos;
}

// A shown value: "0", or terms "<number><component><sign>" joined by " + ", each component at
// most once and in the order plain, i, j, k.
inline bool is_shown_value(const std::string& text) {
    if (text == "0")
        return true;
    int last_component = -1;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(" + ", start);
        const std::string term = text.substr(start, end - start);
        if (term.size() < 2 || (term.back() != '^' && term.back() != 'v'))
            return false;
        size_t number_end = term.size() - 1;
        int component = 0;
        const size_t letter = std::string("ijk").find(term[number_end - 1]);
        if (letter != std::string::npos) {
            component = static_cast<int>(letter) + 1;
            --number_end;
        }
        if (component <= last_component || !is_result_number(term.substr(0, number_end)))
            return false;
        last_component = component;
        if (end == std::string::npos)
            return true;
        start = end + 3;
    }
}

// Every result and memory line of an interactive run shows a well-formed value. A line typed
// by the user comes back as it was typed (an empty entry repeats the last one, an operand
// with a blank added), so a line equal to a typed one is not checked.
inline void check_shown_values(const std::string& input, const std::string& output) {
    std::set<std::string> typed;
    std::istringstream input_lines(input);
    std::string line;
    while (std::getline(input_lines, line))
        typed.insert(line);
    std::istringstream lines(output);
    while (std::getline(lines, line)) {
        const bool with_blank = !line.empty() && line.back() == ' ';
        if (typed.count(line) != 0 ||
            (with_blank && typed.count(line.substr(0, line.size() - 1)) != 0))
            continue;
        for (const std::string lead : {"Result: ", "Memory contains "}) {
            if (line.rfind(lead, 0) != 0)
                continue;
            if (line.size() < lead.size() + 2 || line.back() != ' ' ||
                !is_shown_value(line.substr(lead.size(), line.size() - lead.size() - 1)))
                fuzz_fail("malformed value line", output);
        }
    }
}
