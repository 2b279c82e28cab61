#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/export.h"
#include "tolmark/fields.h"
#include "tolmark/operation.h"
#include "tolmark/refusal.h"
#include "tolmark/term.h"

namespace tolmark {

// What the checks of a line need to know about where it is used.
struct LineContext {
    Operation operation = Operation::add;
    int dim = 1;
    // The Operator, the expression or the axis (a single Counter may stand there for "*", "/").
    bool first_input = false;
    // The field the line is, named by its refusals.
    Field field = Field::operator_terms;
};

// A line cleaned into term texts, or refused.
struct CheckedLine {
    // The cleaned term texts (the text "0" becomes "0^"). A line that is empty after
    // cleaning (allowed for the memory operations only) gives one empty text.
    std::vector<std::string> texts;
    std::optional<Refusal> refusal;
};

// Cleans one input line and applies every rule of a line in order; the refusal carries the
// code of the last rule that failed. Blanks, tabs, "+", ",", "(" and ")" separate terms;
// "V", "E", "I", "J", "K" read as lower case. A line with any other character outside the
// notation (a carriage return too: the front ends drop the line's own) is refused first, as a
// stray character.
TOLMARK_API CheckedLine check_input(std::string_view line, const LineContext& context);

// The term texts read into terms (empty texts are skipped), and why each text that could not
// be read was refused (too large, or no Opposite Value), in order.
struct ReadTerms {
    std::vector<Term> terms;
    std::vector<RefusalCode> unreadable;
};
TOLMARK_API ReadTerms read_terms(const std::vector<std::string>& texts);

}  // namespace tolmark
