// The console's expression options: -e, -f and --dim.
#include "console/expressions.h"

#include <fstream>
#include <iterator>
#include <sstream>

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
    bool all_passed = true;
    for (const StatementResult& result : evaluate(source.text, context)) {
        if (result.error) {
            out.flush();
            err << source.name << ':' << result.error->line << ':' << result.error->column << ": "
                << result.error->message << '\n';
            all_passed = false;
        } else if (!result.texts.empty()) {
            out << result.text() << '\n';
        }
    }
    return all_passed;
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
        {"--dim", 0, "N", "the dimension of -e and -f, 1 to 4 (default 3)",
         [&run](const std::string& value) -> std::optional<std::string> {
             run.dimension_given = true;
             return store_whole_number(run.dimension, 1, 4)(value);
         }},
    };
}

int run_expression_options(const ExpressionRun& run, const std::string& name, std::istream& in,
                           std::ostream& out, std::ostream& err) {
    if (run.inputs.empty()) {
        err << name << ": --dim needs -e or -f; try '" << name << " --help'\n";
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
    out.flush();
    return all_passed ? 0 : 1;
}

}  // namespace tolmark
