// The console's -e and -f runner: statements evaluated as the text is read, results and
// errors as evaluate() gives them for the whole text, and an output that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <streambuf>
#include <string>

#include "console/expression_prompt.h"
#include "console/expressions.h"
#include "tolmark/expression.h"

using namespace tolmark;

namespace {

// What -f - prints for `text`, by evaluating the whole text at once.
void expected_output(const std::string& text, int dimension, std::string& out,
                     std::string& err) {
    ExpressionContext context;
    context.dimension = dimension;
    std::ostringstream results, errors;
    for (const StatementResult& result : evaluate(text, context)) {
        if (result.error)
            print_located_error(errors, "<stdin>", result.error->line, *result.error);
        else if (!result.text.empty())
            results << result.text << '\n';
    }
    out = results.str();
    err = errors.str();
}

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Texts whose blocks are cut in every way the runner cuts them: lines far longer than a
// block, cut at ";", a comment longer than a block, a comment after statements on a long
// line, errors on the first line of a cut block at columns past it, CR LF line ends, carriage
// returns that end a statement but not its line. With a time limit each statement is
// evaluated alone, and the results and places are the same.
TEST(ExpressionOptions, FileRunPrintsWhatEvaluatingTheWholeTextGives) {
    const std::string long_statements = repeated("1^ 2i^; x * 2^; 2 x; ans + 1^ +; ", 4000);
    const std::string texts[] = {
        "x = 2^ 3i^\n" + long_statements + "\nans\n",
        "x = 1^\n" + long_statements + "# a comment; 5^\n" + long_statements + "\r\n1^ / 0\n",
        "x = 1^\n# " + repeated("a comment; 3^ ", 10000) + "\n2^ + x; 2 x\n",
        "x = 3^;" + repeated("  ", 40000) + "x * 2 ;; 1^ +" + repeated(";", 70000) + "2^",
        repeated("x = 2i^; x * x\n1^ - # c\n", 9000) + "1^ + (",
        repeated("1^ 2i^ 3j^ ", 7000) + "; 1^" + repeated("k", 10),
        "1^\r;2^ \r; \r\n3^\r# c\n\r\n4^ + 2 x;\t;x = 1^ \r\n\t1^ +\r\n;;\r",
        // Statements too long to be one, refused where they start and skipped to their end.
        "1^ 1^; " + repeated("1^ ", 30000) + "; 2^\n3^ # c\n4^",
        "x = 1^\n" + repeated("2^ ", 100000) + "\n2 x",
        "x = 1^\n  " + repeated("2^ ", 50000) + "# a comment; 5^\n6^; " + repeated("1^", 40000),
    };
    for (const unsigned long deadline_ms : {0ul, 3600000ul}) {
        for (const std::string& text : texts) {
            std::string expected_out, expected_err;
            expected_output(text, 3, expected_out, expected_err);
            ExpressionRun run;
            run.inputs = {{'f', "-"}};
            run.deadline_ms = deadline_ms;
            std::istringstream in(text);
            std::ostringstream out, err;
            const int status = run_expression_options(run, "tolmark", in, out, err);
            EXPECT_EQ(status, expected_err.empty() ? 0 : 1) << deadline_ms;
            EXPECT_EQ(out.str(), expected_out) << deadline_ms << ' ' << text.substr(0, 60);
            EXPECT_EQ(err.str(), expected_err) << deadline_ms << ' ' << text.substr(0, 60);
        }
    }
}

// A statement of `roots` R3 cube roots: about a millisecond of work each.
std::string slow_statement(int roots) {
    std::string statement = "root(x, 3)";
    for (int i = 1; i < roots; ++i)
        statement += " + root(x, 3)";
    return statement;
}

// Past its time limit a statement is refused with the refusal table's words at the place it
// stopped, and changes nothing; the statements around it are answered.
TEST(ExpressionOptions, AStatementPastItsTimeLimitIsRefused) {
    ExpressionRun run;
    run.inputs = {{'e', "x = 7^ 1iv 5jv; y = 1^\ny = " + slow_statement(4000) + "; y"}};
    run.deadline_ms = 50;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(run_expression_options(run, "tolmark", in, out, err), 1);
    EXPECT_EQ(out.str(), "1^\n");
    const std::string refused = "-e:2:";
    EXPECT_EQ(err.str().rfind(refused, 0), 0u) << err.str();
    EXPECT_TRUE(err.str().ends_with(": The computation took too long and was stopped\n"))
        << err.str();
    const std::string errors = err.str();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
}

// The limit is each statement's own: statements that together take many times the limit all
// end. The limit is set from what one statement costs on this machine and build (a sanitizer
// build is many times slower), so that only a limit for the whole run would fail.
TEST(ExpressionOptions, EveryStatementHasATimeLimitOfItsOwn) {
    const std::string statement = slow_statement(2);
    ExpressionContext context;
    evaluate("x = 7^ 1iv 5jv", context);
    std::chrono::steady_clock::duration slowest{};
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_FALSE(evaluate(statement, context).at(0).error);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    }
    const auto limit = std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(slowest * 20).count());
    constexpr int statements = 100;  // five times the limit together
    ExpressionRun run;
    run.inputs = {{'e', "x = 7^ 1iv 5jv\n" + repeated(statement + "\n", statements)}};
    run.deadline_ms = static_cast<unsigned long>(limit);
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(run_expression_options(run, "tolmark", in, out, err), 0) << err.str();
    const std::string results = out.str();
    EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), statements);
}

// Serves `statements` copies of a statement line without holding them, and notes whether
// results had been printed by the time the last of them was read.
class StatementSource : public std::streambuf {
  public:
    StatementSource(std::string line, size_t statements, const std::ostringstream& out)
        : line_(std::move(line)), left_(statements), out_(out) {}

    bool printed_before_the_end = false;

  protected:
    int_type underflow() override {
        if (left_ == 0) {
            printed_before_the_end = !out_.view().empty();
            return traits_type::eof();
        }
        const size_t count = std::min<size_t>(left_, 4096);
        left_ -= count;
        block_.clear();
        for (size_t i = 0; i < count; ++i)
            block_ += line_;
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        return traits_type::to_int_type(block_[0]);
    }

  private:
    std::string line_;
    size_t left_;
    const std::ostringstream& out_;
    std::string block_;
};

TEST(ExpressionOptions, ResultsArePrintedAsStatementsEndNotAtTheEnd) {
    ExpressionRun run;
    run.inputs = {{'f', "-"}};
    std::ostringstream out, err;
    StatementSource source("1^ + 1^; 2 x\n", 100'000, out);
    std::istream in(&source);
    EXPECT_EQ(run_expression_options(run, "tolmark", in, out, err), 1);
    EXPECT_TRUE(source.printed_before_the_end);
    const std::string results = out.str(), errors = err.str();
    EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 100'000);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 100'000);
    EXPECT_TRUE(errors.ends_with(
        "<stdin>:100000:12: values side by side need an operator between them\n"));
}

// An output that takes `room` bytes, then fails every write.
class FullOutput : public std::streambuf {
  public:
    explicit FullOutput(size_t room) : room_(room) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (room_ == 0)
            return traits_type::eof();
        --room_;
        return c;
    }

  private:
    size_t room_;
};

TEST(ExpressionOptions, AnOutputThatCannotBeWrittenEndsTheRunWithStatusOne) {
    for (const size_t room : {size_t(0), size_t(100)}) {
        ExpressionRun run;
        run.inputs = {{'e', "1^"}, {'f', "-"}};
        run.prompt = false;
        std::istringstream in(repeated("1^ + 2^\n", 1'000'000));
        FullOutput full(room);
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(run_expression_options(run, "tolmark", in, out, err), 1) << room;
        EXPECT_EQ(err.str().rfind("tolmark: cannot write the results", 0), 0u) << err.str();
        // The run stopped at the failure instead of reading on.
        EXPECT_LT(in.tellg(), std::streampos(1'000'000)) << room;
    }
    // The prompt stops at the first line it cannot answer, not at the end of its input.
    {
        ExpressionRun run;
        run.prompt = true;
        std::istringstream in(repeated("1^ + 2^\n", 1'000'000));
        FullOutput full(0);
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(run_expression_options(run, "tolmark", in, out, err), 1);
        EXPECT_EQ(err.str().rfind("tolmark: cannot write the results", 0), 0u) << err.str();
        const std::string errors = err.str();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_FALSE(in.eof()) << "read on after the failure";
    }
    // The prompt after -e is not opened on an output that failed.
    ExpressionRun run;
    run.inputs = {{'e', "1^"}};
    run.prompt = true;
    std::istringstream in("2^\n");
    FullOutput full(0);
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(run_expression_options(run, "tolmark", in, out, err), 1);
    EXPECT_EQ(in.tellg(), std::streampos(0));
}

}  // namespace
