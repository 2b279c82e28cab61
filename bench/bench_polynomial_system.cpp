// Time of one solve of a cube-root system (27 paths), and of all 64 patterns of one target,
// which is what the solver costs a request that finds no root.
//
//   build/bench/bench_polynomial_system
//
// Counters: steps = predictor-corrector steps per solve, solutions = finite solutions found.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "solvers/polynomial_system.h"

using namespace tolmark;

namespace {

solvers::PolynomialSystem pattern_system(int pattern, const std::array<double, 3>& target) {
    auto sign = [pattern](int bit) { return (pattern & bit) != 0 ? -1.0 : 1.0; };
    solvers::PolynomialSystem system;
    system[0] = {{1, 3, 0, 0}, {sign(32), 0, 1, 2}, {sign(16), 0, 2, 1}, {-target[0], 0, 0, 0}};
    system[1] = {{sign(8), 1, 0, 2}, {1, 0, 3, 0}, {sign(4), 2, 0, 1}, {-target[1], 0, 0, 0}};
    system[2] = {{sign(2), 1, 2, 0}, {sign(1), 2, 1, 0}, {1, 0, 0, 3}, {-target[2], 0, 0, 0}};
    return system;
}

constexpr std::array<double, 3> generic_target = {3.7, -1.3, 2.2};

solvers::PolynomialSystemResult solve(const solvers::PolynomialSystem& system) {
    return solvers::solve_polynomial_system(
        system, std::chrono::steady_clock::now() + std::chrono::seconds(10));
}

// One pattern: 0 has 6 solutions at infinity, 5 has 18, 11 and 25 none (25 is the cube of a
// triple of positive values), 42 a singular real root for the target 0.001^ 0.001i^.
void BM_SolveOnePattern(benchmark::State& state, std::array<double, 3> target) {
    const solvers::PolynomialSystem system =
        pattern_system(static_cast<int>(state.range(0)), target);
    double steps = 0;
    double solutions = 0;
    for (auto _ : state) {
        const solvers::PolynomialSystemResult r = solve(system);
        steps += r.steps;
        solutions += static_cast<double>(r.solutions.size());
        benchmark::DoNotOptimize(r);
    }
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["solutions"] = benchmark::Counter(solutions, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_SolveOnePattern, generic, generic_target)
    ->Arg(0)
    ->Arg(5)
    ->Arg(11)
    ->Arg(25)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveOnePattern, singular_root, std::array<double, 3>{0.001, 0.001, 0})
    ->Arg(42)
    ->Unit(benchmark::kMicrosecond);

// All 64 patterns of one target.
void BM_SolveAllPatterns(benchmark::State& state, std::array<double, 3> target) {
    std::array<solvers::PolynomialSystem, 64> systems;
    for (int p = 0; p < 64; ++p)
        systems[p] = pattern_system(p, target);
    double steps = 0;
    for (auto _ : state) {
        for (const auto& system : systems) {
            const solvers::PolynomialSystemResult r = solve(system);
            steps += r.steps;
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["steps"] = benchmark::Counter(steps / 64, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_SolveAllPatterns, generic, generic_target)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveAllPatterns, root_8, std::array<double, 3>{8, 0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveAllPatterns, large,
                  std::array<double, 3>{935280.24, 234294.09, 118741.66})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
