#include "console/statements.h"

#include <algorithm>
#include <string>

#include "console/interruption.h"
#include "tolmark/refusal.h"

namespace tolmark {

namespace {

using Clock = Deadline::Clock;

// Calls `each(statement, line_number, offset)` for every statement of the text, split as
// evaluate() splits it: at line breaks (a line's final carriage return dropped), "#" to the end
// of the line, then ";". `offset` is the statement's first byte in its line.
template <class Each>
void for_each_statement(std::string_view text, Each&& each) {
    int line_number = 0;
    for (size_t line_start = 0; line_start <= text.size();) {
        ++line_number;
        const size_t line_end = std::min(text.find('\n', line_start), text.size());
        std::string_view line = text.substr(line_start, line_end - line_start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = line.substr(0, line.find('#'));
        for (size_t start = 0; start <= line.size();) {
            const size_t end = std::min(line.find(';', start), line.size());
            if (!each(line.substr(start, end - start), line_number, start))
                return;
            start = end + 1;
        }
        line_start = line_end + 1;
    }
}

// Each statement with a deadline of its own, set as it starts.
std::vector<StatementResult> evaluate_one_by_one(std::string_view text, ExpressionContext& context,
                                                 std::chrono::milliseconds time_limit,
                                                 CtrlCInterruption& ctrl_c) {
    std::vector<StatementResult> results;
    std::string padded;
    for_each_statement(text, [&](std::string_view statement, int line_number, size_t offset) {
        // Alone, a carriage return that ends the statement would read as its line's own and
        // be dropped; a blank after it keeps it the stray character it is.
        if (statement.ends_with('\r')) {
            padded.assign(statement).push_back(' ');
            statement = padded;
        }
        context.deadline = Deadline(Clock::now() + time_limit, &ctrl_c);
        for (StatementResult& result : evaluate(statement, context)) {
            result.line = line_number;
            if (result.error) {
                result.error->line = line_number;
                result.error->column += static_cast<int>(offset);
            }
            results.push_back(std::move(result));
        }
        // A statement that Ctrl-C found running, or the next one, fails at once.
        return !(ctrl_c.requested() && !results.empty() && results.back().error);
    });
    return results;
}

bool timed_out(const StatementResult& result) {
    return result.error && result.error->code == ExpressionErrorCode::timed_out;
}

}  // namespace

EvaluatedStatements evaluate_statements(std::string_view text, ExpressionContext& context,
                                        const StatementLimits& limits) {
    CtrlCInterruption ctrl_c;
    EvaluatedStatements evaluated;
    {
        const CtrlCInterruption::Catching catching;
        if (limits.time_limit) {
            evaluated.results = evaluate_one_by_one(text, context, *limits.time_limit, ctrl_c);
        } else {
            context.deadline = Deadline(Clock::time_point::max(), &ctrl_c);
            evaluated.results = evaluate(text, context);
        }
        evaluated.interrupted = ctrl_c.requested();
    }
    context.deadline = Deadline::max();  // the interruption is caught no longer
    auto& results = evaluated.results;
    auto stopped = results.end();
    if (evaluated.interrupted) {
        // Every statement after the one it stopped failed at its start: they were not run.
        stopped = std::find_if(results.begin(), results.end(), timed_out);
        if (stopped != results.end()) {
            stopped->error->message = interrupted_text;
            results.erase(stopped + 1, results.end());
            stopped = results.end() - 1;
        }
    }
    // Past the time limit: refused as every edition refuses a computation that took too long.
    for (auto result = results.begin(); result != results.end(); ++result) {
        if (result == stopped || !timed_out(*result))
            continue;
        const Refusal refusal{RefusalCode::timed_out, Field::expression, {}};
        result->error->code = ExpressionErrorCode::engine_refusal;
        result->error->refusal = refusal;
        result->error->message = refusal_text(refusal.code);
    }
    return evaluated;
}

bool is_interruption(const ExpressionError& error) {
    return error.code == ExpressionErrorCode::timed_out && error.message == interrupted_text;
}

}  // namespace tolmark
