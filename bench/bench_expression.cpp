// What reading an expression adds to the engine: a statement of one operation beside
// `calculate` of the same request, measured in one run, and a sum of 1,000 terms.
//
//   build/bench/bench_expression
//
// Prints the ratio of the one-operation statement to `calculate` at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "tolmark/engine.h"
#include "tolmark/expression.h"

using namespace tolmark;

namespace {

// One product in R3, as the expression and as the request.
const char* const product_statement = "(3^ 2i^) * (2jv 1k^)";

Request product_request() {
    Request request;
    request.operation = Operation::multiply;
    request.operator_terms = read_terms({"3^", "2i^"}).terms;
    request.operand_terms = read_terms({"2jv", "1k^"}).terms;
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

void BM_ExpressionOneOperation(benchmark::State& state) {
    for (auto _ : state) {
        ExpressionContext context;
        context.dimension = 3;
        benchmark::DoNotOptimize(evaluate(product_statement, context));
    }
}
BENCHMARK(BM_ExpressionOneOperation);

std::string sum_of_terms(int count) {
    static const char* const terms[] = {"1.5^", "2i^", "0.25jv", "3kv"};
    std::string text = terms[0];
    for (int i = 1; i < count; ++i)
        text.append(" + ").append(terms[i % 4]);
    return text;
}

void BM_ExpressionSumOf1000Terms(benchmark::State& state) {
    const std::string text = sum_of_terms(1000);
    for (auto _ : state) {
        ExpressionContext context;
        context.dimension = 3;
        benchmark::DoNotOptimize(evaluate(text, context));
    }
}
BENCHMARK(BM_ExpressionSumOf1000Terms)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration, for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto expression = reporter.seconds.find("BM_ExpressionOneOperation");
    const auto engine = reporter.seconds.find("BM_CalculateOneOperation");
    if (expression != reporter.seconds.end() && engine != reporter.seconds.end() &&
        engine->second > 0) {
        std::printf("one-operation statement / calculate: %.2f (target <= 1.5)\n",
                    expression->second / engine->second);
    }
    benchmark::Shutdown();
    return 0;
}
