#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "frontends/program.h"
#include "values/calculator_state.h"

// Aborts with a message, so that the fuzzer records the input.
inline void fuzz_fail(const char* what, const std::string& output) {
    std::fprintf(stderr, "invariant broken: %s\n--- output ---\n%s\n", what, output.c_str());
    std::abort();
}

// Runs one whole program run on the given input text and returns what it printed.
inline std::string run_edition(const std::string& input, const char* version_type,
                               const char* version_dim) {
    std::istringstream in(input);
    std::ostringstream out;
    CalculatorState state;
    state.in = &in;
    state.out = &out;
    state.version_type = version_type;
    state.version_dim = version_dim;
    run_program(state);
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
