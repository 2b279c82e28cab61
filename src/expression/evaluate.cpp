// Splits a text into statements (lines, ";", "#" comments) and evaluates each in turn.
#include "tolmark/expression.h"

#include "expression/parser.h"

namespace tolmark {

namespace {

bool is_blank_text(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

// One statement of a line, starting at byte `offset` of the line, into `result`.
void run_statement(std::string_view statement, size_t offset, const detail::ValueOperations& ops,
                   ExpressionContext& context, StatementResult& result) {
    const int column = static_cast<int>(offset) + 1;
    try {
        ops.check_deadline(column);
        if (statement.size() > max_statement_bytes)
            detail::fail_at(ExpressionErrorCode::too_long, column);
        detail::Lexer lexer(statement, column, context.dimension);
        detail::evaluate_statement(lexer, ops, context, result);
    } catch (detail::ExpressionFailure& failure) {
        result.assigned.clear();
        result.text.clear();
        result.roots.clear();
        result.root_values.clear();
        result.error = std::move(failure.error);
        result.error->line = result.line;
    }
}

bool is_timed_out(const std::optional<ExpressionError>& error) {
    return error && (error->code == ExpressionErrorCode::timed_out ||
                     (error->refusal && error->refusal->code == RefusalCode::timed_out));
}

}  // namespace

std::vector<StatementResult> evaluate(std::string_view text, ExpressionContext& context) {
    std::vector<StatementResult> results;
    const bool dimension_served = context.dimension >= 1 && context.dimension <= 4;
    if (!dimension_served || context.digits < 1 || context.digits > Value::max_digits) {
        const ExpressionErrorCode code =
            dimension_served ? ExpressionErrorCode::bad_digits : ExpressionErrorCode::bad_dimension;
        StatementResult refused;
        refused.error =
            ExpressionError{code, std::nullopt, expression_error_text(code), 1, 1};
        results.push_back(std::move(refused));
        return results;
    }
    const detail::ValueOperations ops(context.dimension, context.digits, context.deadline);
    // Once time is up (or the run was interrupted) no statement left can finish: each is
    // given its error at once rather than started, so that an interruption ends the text soon.
    bool out_of_time = false;
    int line_number = 0;
    size_t line_start = 0;
    while (line_start <= text.size()) {
        ++line_number;
        size_t line_end = text.find('\n', line_start);
        if (line_end == std::string_view::npos)
            line_end = text.size();
        std::string_view line = text.substr(line_start, line_end - line_start);
        // A carriage return that ends a line is dropped, as on a value line; any other is a
        // stray character.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = line.substr(0, line.find('#'));
        size_t statement_start = 0;
        while (statement_start <= line.size()) {
            size_t statement_end = line.find(';', statement_start);
            if (statement_end == std::string_view::npos)
                statement_end = line.size();
            const std::string_view statement =
                line.substr(statement_start, statement_end - statement_start);
            if (!is_blank_text(statement)) {
                StatementResult& result = results.emplace_back();
                result.line = line_number;
                if (out_of_time) {
                    result.error = ExpressionError{
                        ExpressionErrorCode::timed_out, std::nullopt,
                        expression_error_text(ExpressionErrorCode::timed_out), line_number,
                        static_cast<int>(statement_start) + 1};
                } else {
                    run_statement(statement, statement_start, ops, context, result);
                    out_of_time = is_timed_out(result.error);
                }
            }
            statement_start = statement_end + 1;
        }
        line_start = line_end + 1;
    }
    return results;
}

}  // namespace tolmark
