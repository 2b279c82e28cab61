// The engine's own elementary functions (src/math/portable_math.h) beside the C library's,
// and the operations that use them most: rotations and roots.
//
//   build/bench/bench_math
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "math/portable_math.h"
#include "tolmark/engine.h"
#include "tolmark/check_input.h"

using namespace tolmark;

namespace {

// Angles of rotations (degrees in radians) and magnitudes of roots, as requests have them.
std::vector<double> inputs(double low, double high) {
    // The range is cut into 1024 equal steps from low, and high itself is never produced: for -6.3
    // to 6.3 the step is about 0.0123 and the last value about 6.288.
    std::vector<double> values(1024);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = low + (high - low) * static_cast<double>(i) / static_cast<double>(values.size());
    return values;
}

// One benchmark iteration is a pass over the whole vector, so the time printed per iteration is
// that of 1024 calls. F is a template parameter rather than a std::function, so no indirect call
// is added to functions this short.
template <typename F>
void run(benchmark::State& state, const std::vector<double>& values, F f) {
    for (auto _ : state) {
        for (double x : values)
            benchmark::DoNotOptimize(f(x));
    }
    // Counts single calls, which gives a rate per call beside the time per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

// Both vectors are filled before main starts, so no benchmark pays for building them. The
// magnitudes start at 0.01, which keeps the roots below away from zero and from negative
// arguments.
const std::vector<double> angles = inputs(-6.3, 6.3);
const std::vector<double> magnitudes = inputs(0.01, 1e6);

// Each Library and Own pair goes through the same loop over the same inputs, so the difference
// between their times comes from the function called.
void BM_SinLibrary(benchmark::State& s) { run(s, angles, [](double x) { return std::sin(x); }); }
void BM_SinOwn(benchmark::State& s) { run(s, angles, [](double x) { return math::sin(x); }); }
void BM_CosLibrary(benchmark::State& s) { run(s, angles, [](double x) { return std::cos(x); }); }
void BM_CosOwn(benchmark::State& s) { run(s, angles, [](double x) { return math::cos(x); }); }
void BM_PowLibrary(benchmark::State& s) { run(s, magnitudes, [](double x) { return std::pow(x, 0.25); }); }
void BM_PowOwn(benchmark::State& s) { run(s, magnitudes, [](double x) { return math::pow(x, 0.25); }); }
void BM_HypotLibrary(benchmark::State& s) { run(s, magnitudes, [](double x) { return std::hypot(x, 3.0); }); }
void BM_HypotOwn(benchmark::State& s) { run(s, magnitudes, [](double x) { return math::hypot(x, 3.0); }); }
// Here the angles serve as real parts. With the imaginary part fixed at 1.5 the point stays in the
// upper half-plane on both sides of the axis, so the argument is defined for each input.
void BM_ArgLibrary(benchmark::State& s) { run(s, angles, [](double x) { return std::arg(std::complex<double>(x, 1.5)); }); }
void BM_ArgOwn(benchmark::State& s) { run(s, angles, [](double x) { return math::argument({x, 1.5}); }); }
// The cube root the engine used before: the extended one, narrowed.
void BM_CbrtExtended(benchmark::State& s) {
    run(s, magnitudes, [](double x) { return static_cast<double>(std::cbrt(static_cast<long double>(x))); });
}
void BM_CbrtOwnExact(benchmark::State& s) { run(s, magnitudes, [](double x) { return math::exact_cbrt(x); }); }
BENCHMARK(BM_SinLibrary);
BENCHMARK(BM_SinOwn);
BENCHMARK(BM_CosLibrary);
BENCHMARK(BM_CosOwn);
BENCHMARK(BM_PowLibrary);
BENCHMARK(BM_PowOwn);
BENCHMARK(BM_HypotLibrary);
BENCHMARK(BM_HypotOwn);
BENCHMARK(BM_ArgLibrary);
BENCHMARK(BM_ArgOwn);
BENCHMARK(BM_CbrtExtended);
BENCHMARK(BM_CbrtOwnExact);

// The session is made anew in each round, so nothing one calculation might leave in it reaches the
// next; the cost of making it is part of the time.
void calculate_each(benchmark::State& state, const Request& request, int dimension) {
    for (auto _ : state) {
        Session session;
        session.dimension = dimension;
        benchmark::DoNotOptimize(calculate(request, session));
    }
}

// The terms are read once, before the timed loop, so the figure holds the calculation and not the
// reading of text.
void BM_RotationR3(benchmark::State& state) {
    Request request;
    request.operation = Operation::rotation;
    request.axis = read_terms({"1^", "2i^", "2jv"}).terms;
    request.value = read_terms({"3^", "1.5iv", "4j^"}).terms;
    request.degrees = 37;
    calculate_each(state, request, 3);
}
BENCHMARK(BM_RotationR3);

void BM_FifthRootsR2(benchmark::State& state) {
    Request request;
    request.operation = Operation::root;
    request.expression = read_terms({"3^", "7iv"}).terms;
    request.power = 5;
    calculate_each(state, request, 2);
}
BENCHMARK(BM_FifthRootsR2);

// 27.5 is not the cube of a whole number: the root is about 3.018.
void BM_CubeRootR1(benchmark::State& state) {
    Request request;
    request.operation = Operation::root;
    request.expression = read_terms({"27.5^"}).terms;
    request.power = 3;
    calculate_each(state, request, 1);
}
BENCHMARK(BM_CubeRootR1);

}  // namespace

BENCHMARK_MAIN();
