// Products of long operands against the request's deadline. First how far past its deadline
// a multiplication and a dot product stop (median and maximum over repeated runs); then the
// Google Benchmark figures of a 3,000 x 3,000-term product without a deadline and with one
// that never comes, side by side, for the cost of watching it.
//
//   bench_products_deadline [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tolmark/engine.h"

using namespace tolmark;

namespace {

using Clock = std::chrono::steady_clock;

Request long_request(Operation operation, int terms) {
    Request request;
    request.operation = operation;
    request.operator_terms.assign(terms, Term{Term::Kind::value, 1.5, Sign::up, 1});
    request.operand_terms.assign(terms, Term{Term::Kind::value, 2.5, Sign::down, 1});
    return request;
}

// Milliseconds past the deadline at which a far too long request stopped, over `runs` runs.
std::vector<double> overshoots(Operation operation, int runs) {
    std::vector<double> past;
    for (int run = 0; run < runs; ++run) {
        Request request = long_request(operation, 20'000);
        Session session;
        session.dimension = 3;
        request.deadline = Clock::now() + std::chrono::milliseconds(20);
        const Answer answer = calculate(request, session);
        const std::chrono::duration<double, std::milli> late = Clock::now() - request.deadline.at();
        if (answer.timed_out)
            past.push_back(late.count());
    }
    std::sort(past.begin(), past.end());
    return past;
}

void print_overshoots(const char* name, Operation operation) {
    constexpr int runs = 30;
    const std::vector<double> past = overshoots(operation, runs);
    if (past.empty()) {
        std::printf("%-16s never timed out\n", name);
        return;
    }
    std::printf("%-16s stopped past the deadline by %.3f ms (median), %.3f ms (max), %zu/%d runs\n",
                name, past[past.size() / 2], past.back(), past.size(), runs);
}

void BM_Product3000(benchmark::State& state) {
    Request request = long_request(Operation::multiply, 3000);
    const bool watched = state.range(0) != 0;
    for (auto _ : state) {
        request.deadline =
            watched ? Clock::now() + std::chrono::hours(1) : Clock::time_point::max();
        Session session;
        session.dimension = 3;
        benchmark::DoNotOptimize(calculate(request, session));
    }
    state.SetLabel(watched ? "deadline in an hour" : "no deadline");
}
BENCHMARK(BM_Product3000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    print_overshoots("multiplication", Operation::multiply);
    print_overshoots("dot product", Operation::dot);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
