// How the console evaluates statements: Ctrl-C stops the one computing, and --deadline gives
// each statement a time limit of its own.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "tolmark/expression.h"

namespace tolmark {

struct StatementLimits {
    // Of each statement, from its start; none: a statement takes as long as it takes.
    std::optional<std::chrono::milliseconds> time_limit;
};

// The words of a statement that Ctrl-C stopped.
inline constexpr std::string_view interrupted_text = "interrupted";

struct EvaluatedStatements {
    std::vector<StatementResult> results;
    // Ctrl-C came. The results then end with the statement it stopped, whose error is an
    // interruption, unless it came after the last statement had ended.
    bool interrupted = false;
};

// Evaluates the statements of `text` in order, as evaluate() does, with Ctrl-C caught
// meanwhile. A statement past its time limit fails with the refusal table's timed_out words.
EvaluatedStatements evaluate_statements(std::string_view text, ExpressionContext& context,
                                        const StatementLimits& limits);

// Whether the error is a statement's that Ctrl-C stopped.
bool is_interruption(const ExpressionError& error);

}  // namespace tolmark
