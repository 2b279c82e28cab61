// The console's expression options: -e, -f, -x, --dim, --digits and --deadline.
#include "console/expressions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "console/expression_prompt.h"
#include "console/statements.h"
#include "tolmark/expression.h"

namespace tolmark {

namespace {

// Where the output goes. Results and errors are each buffered, and a stream is flushed only
// when the other takes over, so that they still interleave in order on a terminal (or in
// one file) while a long run of either costs few writes.
class Printer {
  public:
    Printer(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    ~Printer() { flush_errors(); }

    void result(std::string_view text) {
        flush_errors();
        out_ << text << '\n';
        written();  // notes the reason of a failed write before anything else changes errno
    }

    void error(std::string_view name, int line, const ExpressionError& error) {
        if (errors_.tellp() == std::streampos(0) && out_.good())
            out_.flush();  // the results before an error show before it
        print_located_error(errors_, name, line, error);
        if (errors_.tellp() > std::streamoff(64 * 1024))
            flush_errors();
    }

    // Flushes both; false when the output could not be written, with errno's reason kept.
    bool finish() {
        flush_errors();
        if (out_.good())
            out_.flush();
        return written();
    }

    // False once a write of the results failed: nothing later can be given.
    bool written() {
        if (!out_.good() && write_error_ == 0)
            write_error_ = errno != 0 ? errno : EIO;
        return out_.good();
    }
    int write_error() const { return write_error_; }

  private:
    void flush_errors() {
        if (errors_.tellp() == std::streampos(0))
            return;
        err_ << errors_.view() << std::flush;
        errors_.str({});
    }

    std::ostream& out_;
    std::ostream& err_;
    std::ostringstream errors_;
    int write_error_ = 0;
};

// How a source of statements ended.
enum class SourceEnd { passed, failed, interrupted };

// Evaluates a source of statements as it is read, a block at a time, and prints each result
// as its block ends, so that neither the text nor its results are held whole. Blocks are cut
// where statements end (a line break, a ";" before any "#"), as evaluate() splits them; a
// comment is skipped as it is read.
class StatementStream {
  public:
    StatementStream(std::string_view name, ExpressionContext& context,
                    const StatementLimits& limits, Printer& printer)
        : name_(name), context_(context), limits_(limits), printer_(printer) {}

    // Ctrl-C ends the source where it stopped a statement; nothing after it is read.
    SourceEnd run(std::istream& in) {
        std::vector<char> block(block_bytes);
        while (going() && in) {
            in.read(block.data(), std::streamsize(block.size()));
            take(std::string_view(block.data(), size_t(in.gcount())));
        }
        if (going())
            evaluate_pending(pending_.size());
        if (interrupted_)
            return SourceEnd::interrupted;
        return all_passed_ ? SourceEnd::passed : SourceEnd::failed;
    }

  private:
    static constexpr size_t block_bytes = 64 * 1024;

    bool going() { return printer_.written() && !interrupted_; }

    // Only the text just read is searched for a line break or a "#" (what was pending before
    // it holds neither), and what is pending stays under two blocks, so a long line costs no
    // more than a short one.
    void take(std::string_view text) {
        if (in_comment_) {
            const size_t line_end = text.find('\n');
            if (line_end == std::string_view::npos)
                return;
            in_comment_ = false;
            text.remove_prefix(line_end);
        }
        if (skipping_ && !skip_statement(text))
            return;
        size_t fresh = pending_.size();  // where the text not searched yet starts
        pending_.append(text);
        if (const size_t last_break = text.rfind('\n'); last_break != std::string::npos) {
            evaluate_pending(fresh + last_break + 1);
            fresh = 0;
        }
        // One long line so far: the statements before its comment, or up to its last ";".
        if (const size_t comment = pending_.find('#', fresh); comment != std::string::npos) {
            evaluate_pending(comment);
            pending_.clear();
            in_comment_ = true;
        } else if (pending_.size() >= block_bytes) {
            if (const size_t last_end = pending_.rfind(';'); last_end != std::string::npos)
                evaluate_pending(last_end + 1);
            if (pending_.size() > max_statement_bytes)
                refuse_too_long();
        }
    }

    // A statement longer than any may be, with no end in sight: it is refused at once, where it
    // starts, and the rest of it is skipped as it is read instead of held.
    void refuse_too_long() {
        ExpressionError error;
        error.code = ExpressionErrorCode::too_long;
        error.message = expression_error_text(error.code);
        error.column = static_cast<int>(column_offset_) + 1;
        printer_.error(name_, line_, error);
        all_passed_ = false;
        column_offset_ += pending_.size();
        pending_.clear();
        skipping_ = true;
    }

    // Skips the rest of a refused statement in `text`; false while it goes on past the text.
    bool skip_statement(std::string_view& text) {
        const size_t end = text.find_first_of(";\n#");
        if (end == std::string_view::npos) {
            column_offset_ += text.size();
            return false;
        }
        skipping_ = false;
        // A ";" ends the statement with itself; a line break or a comment is read as usual.
        const size_t skipped = end + (text[end] == ';' ? 1 : 0);
        column_offset_ += skipped;
        text.remove_prefix(skipped);
        return true;
    }

    // Evaluates the first `length` bytes of the pending text and keeps the rest.
    void evaluate_pending(size_t length) {
        const std::string_view chunk(pending_.data(), length);
        const EvaluatedStatements evaluated = evaluate_statements(chunk, context_, limits_);
        for (const StatementResult& result : evaluated.results) {
            if (result.error) {
                ExpressionError error = *result.error;
                if (error.line == 1)
                    error.column += static_cast<int>(column_offset_);
                printer_.error(name_, line_ + error.line - 1, error);
                all_passed_ = false;
            } else if (!result.text.empty()) {
                printer_.result(result.text);
            }
        }
        const auto breaks = std::count(chunk.begin(), chunk.end(), '\n');
        line_ += static_cast<int>(breaks);
        column_offset_ = breaks > 0 ? length - (chunk.rfind('\n') + 1)
                                    : column_offset_ + length;
        pending_.erase(0, length);
        if (evaluated.interrupted) {
            interrupted_ = true;
            // Ctrl-C came as the last statement ended: the source stops before what follows.
            if (evaluated.results.empty() || !evaluated.results.back().error ||
                !is_interruption(*evaluated.results.back().error))
                printer_.error(name_, line_, interruption_at(int(column_offset_) + 1));
        }
    }

    static ExpressionError interruption_at(int column) {
        ExpressionError error;
        error.code = ExpressionErrorCode::timed_out;
        error.message = interrupted_text;
        error.column = column;
        return error;
    }

    std::string_view name_;
    ExpressionContext& context_;
    const StatementLimits& limits_;
    Printer& printer_;
    std::string pending_;      // read, not yet evaluated; starts where a statement starts
    int line_ = 1;             // the line pending_ starts in
    size_t column_offset_ = 0;  // the byte of that line pending_ starts at
    bool in_comment_ = false;  // skipping a comment up to its line break
    bool skipping_ = false;    // skipping the rest of a statement refused as too long
    bool all_passed_ = true;
    bool interrupted_ = false;
};

// The names of the sources in messages: "-e" for the one -e, "-e#N" for the Nth of several,
// the file's name, or <stdin>.
std::vector<std::string> source_names(const ExpressionRun& run) {
    const auto expressions = std::count_if(run.inputs.begin(), run.inputs.end(),
                                           [](const auto& input) { return input.first == 'e'; });
    std::vector<std::string> names;
    int expression_number = 0;
    for (const auto& [option, argument] : run.inputs) {
        if (option == 'e')
            names.push_back(expressions > 1 ? "-e#" + std::to_string(++expression_number) : "-e");
        else
            names.push_back(argument == "-" ? "<stdin>" : argument);
    }
    return names;
}

// Why the named input cannot be read, or nothing: `open_error` is errno of opening a file. A
// directory opens as a file but gives no bytes, which would read as an empty input.
std::optional<std::string> unreadable(const std::string& argument, int open_error) {
    if (open_error != 0)
        return std::strerror(open_error);
    struct stat status {};
    const bool stated = argument == "-" ? fstat(STDIN_FILENO, &status) == 0
                                        : stat(argument.c_str(), &status) == 0;
    if (stated && S_ISDIR(status.st_mode))
        return std::strerror(EISDIR);
    return std::nullopt;
}

// The exit status of a run that Ctrl-C stopped, as a shell gives it for SIGINT.
constexpr int interrupted_status = 128 + SIGINT;

int status_of(SourceEnd end) {
    switch (end) {
        case SourceEnd::passed:
            return 0;
        case SourceEnd::failed:
            return 1;
        case SourceEnd::interrupted:
            break;
    }
    return interrupted_status;
}

// Evaluates one -e or -f; 0, 1 when a statement failed, 2 when the input cannot be read,
// interrupted_status when Ctrl-C stopped a statement.
int run_source(char option, const std::string& argument, const std::string& source_name,
               const std::string& name, std::istream& in, ExpressionContext& context,
               const StatementLimits& limits, Printer& printer, std::ostream& err) {
    StatementStream statements(source_name, context, limits, printer);
    if (option == 'e') {
        std::istringstream text(argument);
        return status_of(statements.run(text));
    }
    std::ifstream file;
    int open_error = 0;
    if (argument != "-") {
        errno = 0;
        file.open(argument, std::ios::binary);
        if (!file.is_open())
            open_error = errno != 0 ? errno : ENOENT;
    }
    if (const auto reason = unreadable(argument, open_error)) {
        printer.finish();
        err << name << ": cannot read '" << argument << "': " << *reason << '\n';
        return 2;
    }
    return status_of(statements.run(argument == "-" ? in : file));
}

// The words of a bad usage, or nothing.
std::optional<std::string> usage_refusal(const ExpressionRun& run) {
    if (run.inputs.empty() && !run.prompt) {
        const char* option = run.dimension_given ? "--dim" : run.digits_given ? "--digits"
                                                                              : "--deadline";
        return std::string(option) + " needs -e, -f or -x";
    }
    const bool reads_standard_input =
        std::find(run.inputs.begin(), run.inputs.end(), std::pair<char, std::string>{'f', "-"}) !=
        run.inputs.end();
    if (run.prompt && reads_standard_input)
        return "-x and -f - both read standard input";
    return std::nullopt;
}

}  // namespace

std::vector<CommandLineOption> expression_options(ExpressionRun& run) {
    auto input_of = [&run](char option) -> OptionTaker {
        return [&run, option](const std::string& value) -> std::optional<std::string> {
            run.inputs.emplace_back(option, value);
            return std::nullopt;
        };
    };
    return {
        {"--expression", 'e', "EXPR", "evaluate the expression EXPR (repeatable)", input_of('e')},
        {"--file", 'f', "FILE", "evaluate the expressions of FILE (-: standard input)",
         input_of('f')},
        {"--expressions", 'x', "", "open the expression prompt (Ctrl-D ends it)",
         store_flag(run.prompt)},
        {"--dim", 0, "N", "the dimension of -e, -f and -x, 1 to 4 (default 3)",
         [&run](const std::string& value) -> std::optional<std::string> {
             run.dimension_given = true;
             return store_whole_number(run.dimension, 1, 4)(value);
         }},
        {"--digits", 0, "N", "decimals shown by -e, -f and -x, 1 to 15 (default 5)",
         [&run](const std::string& value) -> std::optional<std::string> {
             run.digits_given = true;
             return store_whole_number(run.digits, 1, 15)(value);
         }},
        {"--deadline", 0, "MS", "time limit of each statement in ms (default: none)",
         [&run](const std::string& value) -> std::optional<std::string> {
             run.deadline_given = true;
             return store_whole_number(run.deadline_ms, 1, 3600000)(value);
         }},
    };
}

int run_expression_options(const ExpressionRun& run, const std::string& name, std::istream& in,
                           std::ostream& out, std::ostream& err) {
    if (const auto refused = usage_refusal(run)) {
        err << name << ": " << *refused << "; try '" << name << " --help'\n";
        return 2;
    }
    ExpressionContext context;
    context.dimension = static_cast<int>(run.dimension);
    context.digits = static_cast<int>(run.digits);
    StatementLimits limits;
    if (run.deadline_ms > 0)
        limits.time_limit = std::chrono::milliseconds(run.deadline_ms);
    const auto cannot_write = [&](int error) {
        err << name << ": cannot write the results: " << std::strerror(error) << '\n';
    };
    bool all_passed = true;
    Printer printer(out, err);
    const std::vector<std::string> names = source_names(run);
    for (size_t i = 0; i < run.inputs.size() && printer.written(); ++i) {
        const auto& [option, argument] = run.inputs[i];
        const int status =
            run_source(option, argument, names[i], name, in, context, limits, printer, err);
        if (status == 2)
            return 2;
        if (status == interrupted_status) {
            if (!printer.finish())
                cannot_write(printer.write_error());
            return status;
        }
        all_passed = status == 0 && all_passed;
    }
    if (printer.finish() && run.prompt) {
        const PromptOutcome prompt = run_expression_prompt(context, limits, in, out, err);
        if (prompt.write_error != 0) {
            cannot_write(prompt.write_error);
            return 1;
        }
        all_passed = prompt.all_passed && all_passed;
    }
    if (!printer.finish()) {
        cannot_write(printer.write_error());
        return 1;
    }
    return all_passed ? 0 : 1;
}

}  // namespace tolmark
