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

struct ExpressionRun {
    int dimension = 3;
    // Each -e or -f in order: the option's argument.
    std::vector<std::pair<char, std::string>> inputs;
};

struct UsageError {
    std::string message;
};

int parse_dimension(const std::string& text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '4')
        throw UsageError{"--dim takes 1, 2, 3 or 4"};
    return text[0] - '0';
}

ExpressionRun parse_arguments(const std::vector<std::string>& arguments) {
    ExpressionRun run;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw UsageError{"option '" + argument + "' needs an argument"};
            return arguments[++i];
        };
        if (argument == "-e" || argument == "-f") {
            run.inputs.emplace_back(argument[1], value());
        } else if (argument == "--dim") {
            run.dimension = parse_dimension(value());
        } else if (argument.rfind("--dim=", 0) == 0) {
            run.dimension = parse_dimension(argument.substr(6));
        } else {
            throw UsageError{"unexpected argument with -e, -f or --dim"};
        }
    }
    if (run.inputs.empty())
        throw UsageError{"--dim needs -e or -f"};
    return run;
}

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

bool asks_for_expressions(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "-e" || argument == "-f" || argument == "--dim" ||
            argument.rfind("--dim=", 0) == 0)
            return true;
    }
    return false;
}

int run_expression_options(const std::vector<std::string>& arguments, const std::string& name,
                           std::istream& in, std::ostream& out, std::ostream& err) {
    ExpressionRun run;
    try {
        run = parse_arguments(arguments);
    } catch (const UsageError& usage) {
        err << name << ": " << usage.message << "; try '" << name << " --help'\n";
        return 2;
    }
    ExpressionContext context;
    context.dimension = run.dimension;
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
