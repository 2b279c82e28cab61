// The console's expression options: -e, -f, -x and --dim.
#include "console/expressions.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "console/expression_prompt.h"
#include "tolmark/expression.h"

namespace tolmark {

namespace {

// One source of statements: its name in messages and its text.
struct Source {
    std::string name;
    std::string text;
};

std::optional<Source> read_source(char option, const std::string& argument, std::istream& in) {
    if (option == 'e')
        return Source{"-e", argument};
    if (argument == "-")
        return Source{"<stdin>", std::string(std::istreambuf_iterator<char>(in), {})};
    std::ifstream file(argument, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return Source{argument, text.str()};
}

// Evaluates one source; true when every statement succeeded.
bool run_source(const Source& source, ExpressionContext& context, std::ostream& out,
                std::ostream& err) {
    const auto report = [&](const ExpressionError& error) {
        print_located_error(err, source.name, error.line, error);
    };
    return print_statements(source.text, context, report, out);
}

// The words of a bad usage, or nothing.
std::optional<std::string> usage_refusal(const ExpressionRun& run) {
    if (run.inputs.empty() && !run.prompt)
        return "--dim needs -e, -f or -x";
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
    bool all_passed = true;
    for (const auto& [option, argument] : run.inputs) {
        const auto source = read_source(option, argument, in);
        if (!source) {
            out.flush();
            err << name << ": cannot read '" << argument << "'\n";
            return 2;
        }
        all_passed = run_source(*source, context, out, err) && all_passed;
    }
    if (run.prompt)
        all_passed = run_expression_prompt(context, in, out, err) && all_passed;
    out.flush();
    return all_passed ? 0 : 1;
}

}  // namespace tolmark
