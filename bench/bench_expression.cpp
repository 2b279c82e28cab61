// What reading an expression adds to the engine: a statement of one operation beside
// `calculate` of the same request, measured in one run, and a sum of 1,000 terms (target:
// under 100 us).
//
//   build/bench/bench_expression
//
// Prints at the end the ratio of the one-operation statement to `calculate` (target: at most
// 1.5), to `calculate` with the terms read from text in each round, and to a whole request,
// each of medians over rounds run interleaved.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tolmark/engine.h"
#include "tolmark/expression.h"
#include "tolmark/api.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

// One product in R3, as the expression and as the request.
const char* const product_statement = "(3^ 2i^) * (2jv 1^)";

Request product_request() {
    Request request;
    request.operation = Operation::multiply;
    request.operator_terms = read_terms({"3^", "2i^"}).terms;
    request.operand_terms = read_terms({"2jv", "1^"}).terms;
    return request;
}

void BM_CalculateOneOperation(benchmark::State& state) {
    const Request request = product_request();
    for (auto _ : state) {
        Session session;
        session.dimension = 3;
        benchmark::DoNotOptimize(calculate(request, session));
    }
}
BENCHMARK(BM_CalculateOneOperation);

// The same, with the request's terms read from their text in each round, as an expression's
// terms are: the least the engine does for a request given as text.
void BM_ReadAndCalculateOneOperation(benchmark::State& state) {
    for (auto _ : state) {
        const Request request = product_request();
        Session session;
        session.dimension = 3;
        benchmark::DoNotOptimize(calculate(request, session));
    }
}
BENCHMARK(BM_ReadAndCalculateOneOperation);

void BM_ExpressionOneOperation(benchmark::State& state) {
    ExpressionContext check;
    if (evaluate(product_statement, check).at(0).error) {
        state.SkipWithError("the statement is refused");
        return;
    }
    for (auto _ : state) {
        ExpressionContext context;
        context.dimension = 3;
        benchmark::DoNotOptimize(evaluate(product_statement, context));
    }
}
BENCHMARK(BM_ExpressionOneOperation);

// For scale: the same request read from its fields and answered, as the batch edition does.
void BM_AnswerRequestOneOperation(benchmark::State& state) {
    RequestFields fields;
    fields[Field::dimension] = "3";
    fields[Field::operation] = "*";
    fields[Field::operator_terms] = "3^ 2i^";
    fields[Field::operand] = "2jv 1^";
    for (auto _ : state)
        benchmark::DoNotOptimize(answer_request(fields));
}
BENCHMARK(BM_AnswerRequestOneOperation);

std::string sum_of_terms(int count) {
    static const char* const terms[] = {"1.5^", "2i^", "0.25jv", "3v"};
    std::string text = terms[0];
    for (int i = 1; i < count; ++i)
        text.append(" + ").append(terms[i % 4]);
    return text;
}

void BM_ExpressionSumOf1000Terms(benchmark::State& state) {
    const std::string text = sum_of_terms(1000);
    ExpressionContext check;
    if (evaluate(text, check).at(0).error) {
        state.SkipWithError("the sum is refused");
        return;
    }
    for (auto _ : state) {
        ExpressionContext context;
        context.dimension = 3;
        benchmark::DoNotOptimize(evaluate(text, context));
    }
}
BENCHMARK(BM_ExpressionSumOf1000Terms)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's median time per iteration, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    // The machine's speed drifts by tens of percent within minutes, so one run of each
    // benchmark after the other can compare a fast minute with a slow one. Each runs in rounds
    // instead, the rounds of all of them interleaved at random, and the ratios compare medians.
    // Flags given on the command line come after these and win.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=15";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates_only[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleaved, aggregates_only});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* name, const char* baseline, const char* what) {
        const auto a = reporter.seconds.find(name);
        const auto b = reporter.seconds.find(baseline);
        if (a != reporter.seconds.end() && b != reporter.seconds.end() && b->second > 0)
            std::printf("%s: %.2f\n", what, a->second / b->second);
    };
    ratio("BM_ExpressionOneOperation", "BM_CalculateOneOperation",
          "one-operation statement / calculate on terms read beforehand (target <= 1.5)");
    ratio("BM_ExpressionOneOperation", "BM_ReadAndCalculateOneOperation",
          "one-operation statement / calculate with its terms read from text");
    ratio("BM_ExpressionOneOperation", "BM_AnswerRequestOneOperation",
          "one-operation statement / batch request read and answered");
    benchmark::Shutdown();
    return 0;
}
