// The R3 cube-root search over a corpus of targets. For each target: whether the request printed
// a root, whether some real solution of some pattern passes the check at all (the ceiling,
// found by solving all 64 patterns and verifying every real solution), and the time of the
// whole request. Prints recall against the ceiling per kind of target and the median and
// maximum time per request, then the Google Benchmark figures (one pattern solve, a few
// requests).
//
//   bench_cube_root [CORPUS] [benchmark options]     CORPUS: bench/cube_root_corpus.txt
//   bench_cube_root --write-corpus FILE              writes the corpus afresh
//
// The corpus lines are "kind<TAB>expression<TAB>note": kind "typed" for values a person would
// enter, "cube" for the cube of a random triple (the note) taken with the check's own cube.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "operations/cube_root.h"
#include "tolmark/engine.h"
#include "operations/roots.h"
#include "tolmark/check_input.h"
#include "notation/number_text.h"
#include "tolmark/opposite_values.h"

using namespace tolmark;

namespace {

using Clock = std::chrono::steady_clock;

struct Target {
    std::string kind;
    std::string expression;
    std::string note;
};

// What a person types: exact cubes on each component, simple sums, and values that have no
// root the check accepts (more than five decimals, 0.1 + 0.2).
const std::vector<std::string> typed_targets = {
    "8^",           "8v",          "27^",        "27v",        "27i^",         "27jv",
    "1^",           "1v",          "1i^",        "1jv",        "0^",           "64i^",
    "125jv",        "1000^",       "0.001^",     "0.125^",     "3.375v",       "2^",
    "3^",           "10^",         "1000000^",   "2.123456^",  "0.1^ 0.2^",    "1^ 1i^ 1j^",
    "1v 1iv 1jv",   "2^ 3i^",      "1^ 2i^ 3j^", "8^ 1i^",     "1^ 1i^",       "1i^ 1j^",
    "8^ 8i^ 8j^",   "6^ 6iv 6j^",  "5^ 3iv 2j^", "100^ 100iv", "1i^ 1iv 8^",   "4^ 9i^ 16jv",
    "12.5^ 7.25iv", "0.5^ 0.25j^", "9^ 9i^",     "7jv 7i^",    "8^ 27i^ 64j^", "1^ 8iv 27jv",
};

// Raw draws of a fixed generator, so that the corpus is the same on every platform.
struct Draw {
    std::mt19937_64 engine{20261215};
    std::uint64_t below(std::uint64_t n) { return engine() % n; }
};

// A component with one to three decimals, zero about one time in five.
double random_component(Draw& draw) {
    if (draw.below(5) == 0)
        return 0;
    const int decimals = 1 + static_cast<int>(draw.below(3));
    const std::uint64_t scale = decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
    const double magnitude =
        round_decimals(static_cast<double>(1 + draw.below(10 * scale - 1)) / scale, decimals);
    return draw.below(2) == 0 ? magnitude : -magnitude;
}

std::string value_text(const std::array<double, 3>& v) {
    std::string text;
    for (int k = 0; k < 3; ++k) {
        if (!text.empty())
            text += " ";
        text += number_text(std::fabs(v[k])) + std::string(component_letter(k)) +
                (v[k] < 0 ? "v" : "^");
    }
    return text;
}

std::vector<Target> make_corpus() {
    std::vector<Target> corpus;
    for (const std::string& e : typed_targets)
        corpus.push_back({"typed", e, ""});
    // Components of very different sizes: the search's hardest targets.
    corpus.push_back({"typed", "10000000000000000^ 1j^", "components sixteen orders apart"});
    corpus.push_back({"typed", "994599999999999991^", "no double's cube rounds to it"});
    corpus.push_back({"typed", "12992962446030650v 7j^", "the small component is about 1e-10"});
    corpus.push_back({"typed", "4557417724830182678v 8i^", "the solver's root just misses"});
    Draw draw;
    int cubes = 0;
    while (cubes < 240) {
        const std::array<double, 3> v = {random_component(draw), random_component(draw),
                                         random_component(draw)};
        const ComponentVector cube = cube_r3(v);
        std::string expression;
        bool typeable = true;
        for (int c = 0; c < 3; ++c) {
            if (cube.mags[c] == 0) {
                // A zero left with sign "v" cannot be typed as a single term.
                typeable = typeable && cube.signs[c] == Sign::up;
                continue;
            }
            if (!expression.empty())
                expression += " ";
            expression += number_text(cube.mags[c]) + std::string(component_letter(c)) +
                          std::string(sign_text(cube.signs[c]));
        }
        if (!typeable || expression.empty())
            continue;
        corpus.push_back({"cube", expression, "cube of " + value_text(v)});
        ++cubes;
    }
    return corpus;
}

int write_corpus(const std::string& path) {
    std::ofstream file(path);
    file << "# Targets of bench_cube_root: kind<TAB>expression<TAB>note.\n"
         << "# Written by: bench_cube_root --write-corpus bench/cube_root_corpus.txt\n";
    for (const Target& t : make_corpus()) {
        file << t.kind << "\t" << t.expression << (t.note.empty() ? "" : "\t" + t.note) << "\n";
    }
    return file ? 0 : 1;
}

std::vector<Target> read_corpus(const std::string& path) {
    std::ifstream file(path);
    std::vector<Target> corpus;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Target t;
        std::getline(fields, t.kind, '\t');
        std::getline(fields, t.expression, '\t');
        std::getline(fields, t.note);
        corpus.push_back(t);
    }
    return corpus;
}

// The validated expression read into terms and its target, as the R3 Root operation receives
// them.
struct RootInput {
    std::vector<Term> expression;
    ComponentVector target;

    explicit RootInput(const std::string& text) {
        const LineContext context{Operation::root, 3, true};
        expression = read_terms(check_input(text, context).texts).terms;
        target = root_target(expression);
    }
};

// What an answer shows, one line per shown item.
std::string shown_text(const Answer& answer) {
    std::string text;
    for (const Shown& shown : answer.shown)
        text += shown.text + "\n";
    return text;
}

struct Outcome {
    bool found = false;
    std::string output;
    ComponentVector result;
    double ms = 0;
};

Outcome run_request(const std::string& expression) {
    const RootInput r(expression);
    const auto start = Clock::now();
    const Answer answer =
        cube_root(r.target, received_components(r.expression), Clock::time_point::max());
    const auto stop = Clock::now();
    Outcome o;
    o.output = shown_text(answer);
    for (const Shown& shown : answer.shown)
        o.found = o.found || shown.kind == Shown::Kind::result;
    o.result = answer.result;
    o.ms = std::chrono::duration<double, std::milli>(stop - start).count();
    return o;
}

// Every pattern solved, every real solution verified.
struct Ceiling {
    bool passes = false;                // some real solution of some pattern passes
    int first_verified = -1;            // the pattern a search without skipping would stop at
    std::array<double, 3> candidate{};  // and its candidate
    int unsound_skips = 0;              // patterns with a passing solution that may_pass rules out
    int solves = 0;                     // solves the search makes up to its answer
    int timeouts = 0;
};

Ceiling ceiling(const ComponentVector& target) {
    Ceiling c;
    const solvers::RealSolutionRank rank = [&target](const solvers::RealTriple& v) {
        return passes_check(v, target) ? 0 : 1;
    };
    const PassingRegion region = passing_region(target);
    for (int pattern = 0; pattern < 64; ++pattern) {
        const bool may = may_pass(region, pattern, target);
        if (may && c.first_verified < 0)
            ++c.solves;
        const auto result = solvers::solve_polynomial_system(
            root3_equations(pattern, target), Clock::now() + std::chrono::seconds(10), rank);
        if (!result.finished)
            ++c.timeouts;
        bool any = false;
        for (std::size_t i = 0; i < result.real_count; ++i) {
            const auto& s = result.solutions[i];
            const std::array<double, 3> v = {s[0].real(), s[1].real(), s[2].real()};
            if (!passes_check(v, target))
                continue;
            any = true;
            if (i == 0 && c.first_verified < 0) {
                c.first_verified = pattern;
                c.candidate = v;
            }
        }
        if (any && !may)
            ++c.unsound_skips;
        c.passes = c.passes || any;
    }
    return c;
}

// The printed root agrees with the candidate of the search without skipping.
bool same_root(const ComponentVector& result, const std::array<double, 3>& candidate) {
    for (int k = 0; k < 3; ++k) {
        if (result.mags[k] != round_to_factor(std::fabs(candidate[k])) ||
            result.signs[k] != sign_of(candidate[k]))
            return false;
    }
    return true;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Tally {
    int targets = 0;
    int ceiling = 0;
    int found = 0;
    int found_beyond_ceiling = 0;
    std::vector<double> ms;
    std::vector<double> solves;
};

int evaluate(const std::vector<Target>& corpus) {
    std::map<std::string, Tally> kinds;
    Tally all;
    int unsound = 0;
    int differing = 0;
    int nondeterministic = 0;
    int timeouts = 0;
    double slowest = -1;
    std::string slowest_expression;
    int most_solves = -1;
    std::string most_solves_expression;
    int no_solve = 0;
    std::vector<std::string> misses;
    for (const Target& t : corpus) {
        // The request three times: the median time, and the same output each time.
        std::vector<Outcome> runs;
        for (int i = 0; i < 3; ++i)
            runs.push_back(run_request(t.expression));
        if (runs[1].output != runs[0].output || runs[2].output != runs[0].output)
            ++nondeterministic;
        const double ms = median({runs[0].ms, runs[1].ms, runs[2].ms});
        const Outcome& o = runs[0];
        const Ceiling c = ceiling(RootInput(t.expression).target);

        for (Tally* tally : {&kinds[t.kind], &all}) {
            ++tally->targets;
            tally->ceiling += c.passes ? 1 : 0;
            tally->found += o.found ? 1 : 0;
            tally->found_beyond_ceiling += o.found && !c.passes ? 1 : 0;
            tally->ms.push_back(ms);
            tally->solves.push_back(c.solves);
        }
        unsound += c.unsound_skips;
        timeouts += c.timeouts;
        const bool expected_found = c.first_verified >= 0;
        if (o.found != expected_found || (o.found && !same_root(o.result, c.candidate)))
            ++differing;
        if (c.passes && !o.found)
            misses.push_back(t.expression);
        no_solve += c.solves == 0 ? 1 : 0;
        if (c.solves > most_solves) {
            most_solves = c.solves;
            most_solves_expression = t.expression;
        }
        if (ms > slowest) {
            slowest = ms;
            slowest_expression = t.expression;
        }
    }

    std::printf("Cube roots in R3: %zu targets\n\n", corpus.size());
    std::printf("%-6s %8s %8s %8s %8s %12s %10s %8s %11s\n", "kind", "targets", "ceiling", "found",
                "recall", "median ms", "max ms", "solves", "max solves");
    auto row = [](const std::string& name, const Tally& t) {
        const double recall =
            t.ceiling == 0 ? 100.0 : 100.0 * (t.found - t.found_beyond_ceiling) / t.ceiling;
        std::printf("%-6s %8d %8d %8d %7.1f%% %12.2f %10.2f %8.1f %11.0f\n", name.c_str(),
                    t.targets, t.ceiling, t.found, recall, median(t.ms),
                    *std::max_element(t.ms.begin(), t.ms.end()), median(t.solves),
                    *std::max_element(t.solves.begin(), t.solves.end()));
    };
    for (const auto& [name, tally] : kinds)
        row(name, tally);
    row("all", all);
    std::printf(
        "\nTime per request: median of three runs; solves: pattern solves up to the answer.\n");
    std::printf("Slowest request: %s (%.2f ms)\n", slowest_expression.c_str(), slowest);
    std::printf("Most solves: %s (%d); requests that solved no pattern: %d\n",
                most_solves_expression.c_str(), most_solves, no_solve);
    std::printf("Roots missed although some pattern has a passing real solution: %zu\n",
                misses.size());
    for (const std::string& m : misses)
        std::printf("  %s\n", m.c_str());
    std::printf("Found beyond the ceiling: %d\n", all.found_beyond_ceiling);
    std::printf("Skipped patterns that had a passing real solution: %d\n", unsound);
    std::printf("Answers differing from a search that solves every pattern: %d\n", differing);
    std::printf("Requests whose output changed between runs: %d\n", nondeterministic);
    std::printf("Pattern solves that reached the 10-second limit: %d\n\n", timeouts);
    return unsound == 0 && differing == 0 && nondeterministic == 0 ? 0 : 1;
}

// One pattern solve: the cube's own pattern for a value with three non-zero components, and
// pattern 63, which has only 9 finite solutions for a generic target.
void BM_PatternSolve(benchmark::State& state) {
    const int pattern = static_cast<int>(state.range(0));
    const RootInput r("1^ 2i^ 3j^");
    const auto equations = root3_equations(pattern, r.target);
    for (auto _ : state) {
        auto result =
            solvers::solve_polynomial_system(equations, Clock::now() + std::chrono::seconds(10));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PatternSolve)->Arg(25)->Arg(63)->Unit(benchmark::kMillisecond);

void BM_Request(benchmark::State& state, const std::string& expression) {
    for (auto _ : state) {
        Outcome o = run_request(expression);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK_CAPTURE(BM_Request, root_8, std::string("8^"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Request, three_components, std::string("1^ 2i^ 3j^"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Request, not_found, std::string("2^ 3i^"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Request, six_decimals, std::string("2.123456^"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-corpus")
        return write_corpus(argv[2]);
    std::string path = "bench/cube_root_corpus.txt";
    if (argc > 1 && argv[1][0] != '-') {
        path = argv[1];
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    const std::vector<Target> corpus = read_corpus(path);
    if (corpus.empty()) {
        std::cerr << "bench_cube_root: no targets in " << path << "\n";
        return 1;
    }
    const int status = evaluate(corpus);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}
