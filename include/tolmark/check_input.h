#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/operation.h"
#include "tolmark/term.h"

namespace tolmark {

// Why an input was refused: the message the user sees.
struct Refusal {
    std::string message;
};

// What the checks of a line need to know about where it is used.
struct LineContext {
    Operation operation = Operation::add;
    int dim = 1;
    // The Operator, the expression or the axis (a single Counter may stand there for "*", "/").
    bool first_input = false;
};

// A line cleaned into term texts, or refused.
struct CheckedLine {
    // The cleaned term texts (the text "0" becomes "0^"). A line that is empty after
    // cleaning (allowed for the memory operations only) gives one empty text.
    std::vector<std::string> texts;
    std::optional<Refusal> refusal;
};

// Cleans one input line and applies every rule of a line in order; the refusal carries the
// message of the last rule that failed. Blanks, tabs, "+", ",", "(" and ")" separate terms;
// "V", "E", "I", "J", "K" read as lower case; a final carriage return is dropped. A line with
// any other character outside the notation is refused as a bad Opposite Value.
CheckedLine check_input(std::string_view line, const LineContext& context);

// The term texts read into terms (empty texts are skipped), and how many could not be read.
struct ReadTerms {
    std::vector<Term> terms;
    int unreadable = 0;
};
ReadTerms read_terms(const std::vector<std::string>& texts);

}  // namespace tolmark
