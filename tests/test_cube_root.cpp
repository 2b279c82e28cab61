#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "operations/cube_root.h"
#include "operations/roots.h"
#include "tests/string_session.h"
#include "values/check_input.h"
#include "values/number_text.h"
#include "values/term.h"

namespace {

using Clock = std::chrono::steady_clock;
using Solutions = std::vector<solvers::ComplexTriple>;

// A Root request as the front end hands it over: the expression validated into `inp1`.
struct CubeRequest {
    std::istringstream in;
    std::ostringstream out;
    CalculatorState state;
    ComponentVector target;
    std::array<bool, 3> received{false, false, false};

    explicit CubeRequest(const std::string& expression) {
        state.in = &in;
        state.out = &out;
        state.dim = "3";
        state.operation = "Root";
        state.inp_power = 3;
        state.unformatted_inp1 = expression;
        state.inp1 = check_input(state, expression, "y").terms;
        target = root_target(state.inp1);
        for (const std::string& text : state.inp1) {
            const Term term = clean_one_term(text);
            if (term.component)
                received[*term.component] = true;
        }
    }
};

// The lines a cube-root request prints after the power, up to the next operation prompt.
std::string cube_root_output(const std::string& expression) {
    const std::string output = run_session("3\nRoot\n" + expression + "\n3\n\nX\n");
    const std::string estimate_prompt =
        "\nInput rough estimate of roots, default is cube-root of each individual term:\n";
    const std::size_t from = output.find(estimate_prompt);
    const std::size_t to = output.find("Input operation", from);
    if (from == std::string::npos || to == std::string::npos)
        return "no cube-root dialogue";
    return output.substr(from + estimate_prompt.size(), to - from - estimate_prompt.size());
}

const std::string not_found = "\nA solution has not been found, try a different rough estimate\n";

double evaluate(const solvers::Polynomial& p, const std::array<double, 3>& v) {
    double sum = 0;
    for (const solvers::Monomial& m : p) {
        sum += m.coefficient * std::pow(v[0], m.ex) * std::pow(v[1], m.ey) * std::pow(v[2], m.ez);
    }
    return sum;
}

// The check's cube as signed numbers.
std::array<double, 3> signed_cube(const std::array<double, 3>& v) {
    const ComponentVector cube = cube_r3(v);
    std::array<double, 3> s{};
    for (int c = 0; c < 3; ++c)
        s[c] = cube.signs[c] == "v" ? -cube.mags[c] : cube.mags[c];
    return s;
}

TEST(CubeRootEquations, TextsSpellThePatternAndTheTarget) {
    struct Case {
        const char* expression;
        int pattern;
        std::array<const char*, 3> texts;
    };
    const Case cases[] = {
        {"8^",
         0,
         {"x**3 + y*z**2 + z*y**2 - 8.0", "+ x*(z**2) + y**3 + z*x**2 - 0",
          "+ x*y**2 + y*(x**2) + z**3 - 0"}},
        {"8^",
         63,
         {"x**3 - y*z**2 - z*y**2 - 8.0", "- x*(z**2) + y**3 - z*x**2 - 0",
          "- x*y**2 - y*(x**2) + z**3 - 0"}},
        // One sign per bit: entry 1 has the value-32 bit, then entries 2, 3, 5, 6 and 7.
        {"8v",
         32,
         {"x**3 - y*z**2 + z*y**2 + 8.0", "+ x*(z**2) + y**3 + z*x**2 - 0",
          "+ x*y**2 + y*(x**2) + z**3 - 0"}},
        {"27jv 2.5i^",
         16,
         {"x**3 + y*z**2 - z*y**2 - 0", "+ x*(z**2) + y**3 + z*x**2 - 2.5",
          "+ x*y**2 + y*(x**2) + z**3 + 27.0"}},
        {"1^ 2iv 3j^",
         8,
         {"x**3 + y*z**2 + z*y**2 - 1.0", "- x*(z**2) + y**3 + z*x**2 + 2.0",
          "+ x*y**2 + y*(x**2) + z**3 - 3.0"}},
        {"1^ 2iv 3j^",
         4,
         {"x**3 + y*z**2 + z*y**2 - 1.0", "+ x*(z**2) + y**3 - z*x**2 + 2.0",
          "+ x*y**2 + y*(x**2) + z**3 - 3.0"}},
        {"1^ 2iv 3j^",
         2,
         {"x**3 + y*z**2 + z*y**2 - 1.0", "+ x*(z**2) + y**3 + z*x**2 + 2.0",
          "- x*y**2 + y*(x**2) + z**3 - 3.0"}},
        {"1^ 2iv 3j^",
         1,
         {"x**3 + y*z**2 + z*y**2 - 1.0", "+ x*(z**2) + y**3 + z*x**2 + 2.0",
          "+ x*y**2 - y*(x**2) + z**3 - 3.0"}},
        // A component whose terms cancelled is "0.0", one that received none "0"; a cancelled
        // component keeps the sign it had, here "v".
        {"1i^ 1iv 8^",
         0,
         {"x**3 + y*z**2 + z*y**2 - 8.0", "+ x*(z**2) + y**3 + z*x**2 - 0.0",
          "+ x*y**2 + y*(x**2) + z**3 - 0"}},
        {"1jv 1j^ 8^",
         0,
         {"x**3 + y*z**2 + z*y**2 - 8.0", "+ x*(z**2) + y**3 + z*x**2 - 0",
          "+ x*y**2 + y*(x**2) + z**3 + 0.0"}},
        // Magnitudes in their number text.
        {"0.00001^ 0.5i^ 0.30000000000000004jv",
         0,
         {"x**3 + y*z**2 + z*y**2 - 1e-05", "+ x*(z**2) + y**3 + z*x**2 - 0.5",
          "+ x*y**2 + y*(x**2) + z**3 + 0.30000000000000004"}},
    };
    for (const Case& c : cases) {
        const CubeRequest r(c.expression);
        const auto texts = root3_equation_texts(c.pattern, r.target, r.received);
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(texts[e], c.texts[e]) << c.expression << " pattern " << c.pattern;
        }
    }
}

// Each sign octant of (x, y, z) has exactly one pattern that is the checked cube as a
// polynomial; the search and its shortcut rest on it.
TEST(CubeRootEquations, InEachOctantOnePatternIsTheCheckedCube) {
    struct Case {
        std::array<int, 3> signs;
        int pattern;
    };
    const Case cases[] = {
        {{1, -1, 1}, 11},  {{-1, -1, 1}, 14},  {{1, 1, 1}, 25},  {{-1, 1, 1}, 28},
        {{1, -1, -1}, 35}, {{-1, -1, -1}, 38}, {{1, 1, -1}, 49}, {{-1, 1, -1}, 52},
    };
    const CubeRequest zero("0^");
    std::mt19937 draw(7);
    std::uniform_real_distribution<double> magnitude(0.1, 3.0);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 20; ++trial) {
            std::array<double, 3> v{};
            for (int k = 0; k < 3; ++k)
                v[k] = c.signs[k] * magnitude(draw);
            const auto cube = signed_cube(v);
            for (int pattern = 0; pattern < 64; ++pattern) {
                const auto equations = root3_equations(pattern, zero.target);
                bool equal = true;
                for (int e = 0; e < 3; ++e) {
                    equal = equal && std::fabs(evaluate(equations[e], v) - cube[e]) <= 2e-5;
                }
                EXPECT_EQ(equal, pattern == c.pattern)
                    << "pattern " << pattern << " at " << v[0] << " " << v[1] << " " << v[2];
            }
        }
    }
}

TEST(CheckRootSolution, ComparesTheRoundedCubeWithTheTarget) {
    struct Case {
        std::array<double, 3> candidate;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {{2, 0, 0}, "8^", "y"},
        {{2, 0, 0}, "8v", "n"},
        {{-2, 0, 0}, "8v", "y"},  // v times v is v
        {{-2, 0, 0}, "8^", "n"},
        {{0, 0, -3}, "27jv", "y"},
        {{1, 1, 1}, "1^ 1i^ 1j^", "y"},
        // A tiny negative component leaves cube components 0 with sign "v".
        {{2, 0, -1e-17}, "8^", "n"},
        // So does a target whose terms cancelled from "v": 0 with sign "v" is not the cube's 0.
        {{2, 0, 0}, "1jv 1j^ 8^", "n"},
        {{2, 0, 0}, "1j^ 1jv 8^", "y"},
        // The cube of 0.1 + 0.2 is held as 0.30000000000000004, which no rounded cube equals.
        {{std::cbrt(0.3), 0, 0}, "0.1^ 0.2^", "n"},
    };
    for (const Case& c : cases) {
        const CubeRequest r(c.expression);
        EXPECT_EQ(check_root_solution(c.candidate, r.target), c.expected)
            << c.expression << " with " << c.candidate[0] << " " << c.candidate[1] << " "
            << c.candidate[2];
    }
}

TEST(CheckRootSolution, MagnitudeWithMoreDecimalsThanTheRoundingIsNeverMatched) {
    const CubeRequest r("2.123456^");
    const double root = std::cbrt(2.123456);
    for (int step = -1000; step <= 1000; ++step) {
        const std::array<double, 3> candidate = {root + step * 1e-9, 0, 0};
        ASSERT_EQ(check_root_solution(candidate, r.target), "n") << step;
    }
}

TEST(CheckRootSolution, CubeIsRoundedAfterEachGroupOfThreeProducts) {
    // The i component is 0.098839751 exactly, 0.09884 when rounded once; the rounding of the
    // first group's sum makes it 0.09883.
    const std::array<double, 3> v = {0.368, 0.263, -0.687};
    const ComponentVector cube = cube_r3(v);
    EXPECT_EQ(cube.mags[1], 0.09883);
    EXPECT_EQ(cube.signs[1], "^");
    ComponentVector target = working_vector();
    for (int c = 0; c < 3; ++c) {
        target.mags[c] = cube.mags[c];
        target.signs[c] = cube.signs[c];
    }
    EXPECT_EQ(check_root_solution(v, target), "y");
    target.mags[1] = 0.09884;
    EXPECT_EQ(check_root_solution(v, target), "n");
}

TEST(CubeRootSearch, EightGivesTheTraceLineAndTwo) {
    EXPECT_EQ(cube_root_output("8^"),
              "unformatted-inp1, term 8^ 8^ ['8^']\n"
              "Root estimated as: 2.0^ \n"
              "Equations x**3 + y*z**2 + z*y**2 - 8.0 + x*(z**2) + y**3 + z*x**2 - 0 + x*y**2 + "
              "y*(x**2) + z**3 - 0\n"
              "\nResult: 2^ \n\n\n");
    EXPECT_EQ(cube_root_output("8v"),
              "unformatted-inp1, term 8v 8v ['8v']\n"
              "Root estimated as: 2.0v \n"
              "Equations x**3 + y*z**2 + z*y**2 + 8.0 + x*(z**2) + y**3 + z*x**2 - 0 + x*y**2 + "
              "y*(x**2) + z**3 - 0\n"
              "\nResult: 2v \n\n\n");
}

// A component fifteen orders of magnitude smaller than the other: the root's second component
// (about 1.3e-10) shows as 0, and the first pattern's solve finds it.
TEST(CubeRootSearch, ComponentsOfVeryDifferentSizesAreFound) {
    const std::string output = cube_root_output("12992962446030650v 7j^");
    EXPECT_TRUE(output.ends_with("- 7.0\n\nResult: 235091.03125v \n\n\n")) << output;
    CubeRequest r("12992962446030650v 7j^");
    int solves = 0;
    const PatternSolve counting = [&solves](const solvers::PolynomialSystem& equations,
                                            const solvers::RealSolutionRank& rank,
                                            Clock::time_point deadline) {
        ++solves;
        return solve_pattern(equations, rank, deadline);
    };
    ASSERT_TRUE(set_up_root3_equations(r.state, r.target, r.received, 10.0, counting));
    EXPECT_EQ(solves, 1);
}

TEST(CubeRootSearch, NoRootPrintsOnlyTheNotFoundMessage) {
    for (const char* expression : {"2.123456^", "0.1^ 0.2^"}) {
        const std::string output = cube_root_output(expression);
        EXPECT_TRUE(output.ends_with("\n" + not_found)) << output;
        EXPECT_EQ(output.find("Equations"), std::string::npos) << output;
        EXPECT_EQ(output.find("Result"), std::string::npos) << output;
    }
    CubeRequest r("2.123456^");
    take_roots(r.state);
    EXPECT_EQ(r.out.str(), not_found);
    EXPECT_EQ(r.state.solution_found_overall, "n");
    EXPECT_EQ(r.state.result_vector.mags, (std::array<double, 4>{0, 0, 0, 0}));
}

TEST(CubeRootSearch, RootThatPassesIsPrintedRoundedAndBecomesTheResult) {
    struct Case {
        const char* expression;
        const char* shown;
    };
    const Case cases[] = {
        {"1^ 1i^ 1j^", "1^ + 1i^ + 1j^"},
        {"27jv", "3jv"},
        {"5^ 3iv 2j^", nullptr},
        // The cubes of 7.5v 9.14iv 3.82j^ and of 1.5^ 0i^ 2.25jv, taken with the check.
        {"236.12827v 868.98394iv 168.16497j^", nullptr},
        {"3.375^ 2.53125i^ 11.39062jv", nullptr},
    };
    for (const Case& c : cases) {
        CubeRequest search(c.expression);
        const auto candidate = set_up_root3_equations(search.state, search.target, search.received);
        ASSERT_TRUE(candidate) << c.expression;
        EXPECT_EQ(check_root_solution(*candidate, search.target), "y") << c.expression;

        CubeRequest r(c.expression);
        take_roots(r.state);
        const std::string output = r.out.str();
        EXPECT_EQ(output.rfind(search.out.str() + "\nResult: ", 0), 0u) << output;
        if (c.shown) {
            EXPECT_EQ(output, search.out.str() + "\nResult: " + c.shown + " \n\n\n");
        }
        EXPECT_EQ(r.state.solution_found_overall, "y");
        const ComponentVector& root = r.state.result_vector;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(root.mags[k], round_to_factor(std::fabs((*candidate)[k]))) << c.expression;
            EXPECT_EQ(root.signs[k], (*candidate)[k] < 0 ? "v" : "^") << c.expression;
        }
    }
}

TEST(CubeRootSearch, SameRequestPrintsTheSameRoot) {
    const std::string request = "Root\n236.12827v 868.98394iv 168.16497j^\n3\n\n";
    const std::string output = run_session("3\n" + request + request + "X\n");
    std::vector<std::string> answers;
    for (std::size_t at = output.find("Equations"); at != std::string::npos;
         at = output.find("Equations", at + 1)) {
        answers.push_back(output.substr(at, output.find("Input operation", at) - at));
    }
    ASSERT_EQ(answers.size(), 2u) << output;
    EXPECT_NE(answers[0].find("\nResult: "), std::string::npos) << answers[0];
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(CubeRootSearch, TargetTooLargeToHoldFindsNothingAndNeverCrashes) {
    const std::string big = "1" + std::string(308, '7');
    const std::string output = cube_root_output(big + "^ " + big + "^");
    EXPECT_TRUE(output.ends_with(not_found)) << output;
    EXPECT_EQ(output.find("inf"), std::string::npos);
    EXPECT_EQ(output.find("nan"), std::string::npos);
}

TEST(RunFunction, GivesTheSolveOrTheDefaultWhenTheLimitPasses) {
    const Solutions fallback = {{{{-1, 0}, {-1, 0}, {-1, 0}}}};
    const Solutions answer = {{{{2, 0}, {0, 0}, {0, 0}}}};

    const SolveStep quick = [&](Clock::time_point) { return std::optional<Solutions>(answer); };
    EXPECT_EQ(runFunction(quick, 10, fallback), answer);

    const SolveStep gives_up = [](Clock::time_point) { return std::optional<Solutions>(); };
    EXPECT_EQ(runFunction(gives_up, 10, fallback), fallback);

    // A slow solve that waits for its deadline and then gives up by itself.
    Clock::time_point handed;
    const SolveStep slow = [&](Clock::time_point deadline) {
        handed = deadline;
        std::this_thread::sleep_until(deadline);
        return std::optional<Solutions>();
    };
    const auto start = Clock::now();
    EXPECT_EQ(runFunction(slow, 0.05, fallback), fallback);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(handed - start, std::chrono::milliseconds(50));
    EXPECT_GE(elapsed, std::chrono::milliseconds(50));
    EXPECT_LT(elapsed, std::chrono::seconds(5));  // sanity only
}

// A pattern solve that runs out its limit every time.
std::optional<Solutions> never_finishes(const solvers::PolynomialSystem&,
                                        const solvers::RealSolutionRank&,
                                        Clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
    return std::nullopt;
}

TEST(CubeRootSearch, EverySolveTimingOutFindsNothing) {
    CubeRequest r("8^");
    int calls = 0;
    const PatternSolve solve = [&](const auto& equations, const auto& rank, auto deadline) {
        ++calls;
        return never_finishes(equations, rank, deadline);
    };
    EXPECT_FALSE(set_up_root3_equations(r.state, r.target, r.received, 0.001, solve));
    EXPECT_EQ(calls, 64);  // (2, 0, 0) solves every pattern: none can be skipped
    EXPECT_EQ(r.out.str(), "");
    EXPECT_EQ(r.state.solution_found_overall, "n");
}

TEST(CubeRootSearch, AbandonedSolveLeavesNothingToTheNextPattern) {
    CubeRequest r("8^");
    int calls = 0;
    // The first pattern runs out its short limit; the others are solved without one, so that
    // a slow build cannot time them out too.
    const PatternSolve solve = [&](const auto& equations, const auto& rank, auto deadline) {
        return ++calls == 1 ? never_finishes(equations, rank, deadline)
                            : solve_pattern(equations, rank, Clock::now() + std::chrono::hours(1));
    };
    const auto root = set_up_root3_equations(r.state, r.target, r.received, 0.001, solve);
    ASSERT_TRUE(root);
    EXPECT_EQ(*root, (std::array<double, 3>{2, 0, 0}));
    // Verified under pattern 1, whose entry 7 is "-".
    EXPECT_EQ(r.out.str(),
              "Equations x**3 + y*z**2 + z*y**2 - 8.0 + x*(z**2) + y**3 + z*x**2 - 0 + x*y**2 - "
              "y*(x**2) + z**3 - 0\n");
    EXPECT_EQ(r.state.solution_found_overall, "y");
}

// The search skips a pattern only when none of its real solutions can pass the check: solving
// every pattern must never show a passing solution of a skipped one.
TEST(CubeRootSkipping, NoPatternWithAPassingRealSolutionIsSkipped) {
    struct Case {
        const char* expression;
        bool has_root;
    };
    const Case cases[] = {
        {"8^", true},
        {"1^ 1i^ 1j^", true},
        {"0^", true},
        {"1000000^ 3iv", false},  // half the patterns come close, none passes
        {"0.001^ 0.002i^", true},
        {"912.673^ 226.73047iv 143.46635jv", true},  // the cube of 9.7^ 0i^ 5.235jv
        {"236.12827v 868.98394iv 168.16497j^", true},
        {"2^", true},  // one component: every pattern has the root on its axis
        {"27jv", true},
        {"994599999999999991^", false},  // no double's rounded cube is the target
        {"2000000000000jv", false},
        {"10000000000000000^ 1j^", false},  // close to an axis
    };
    for (const auto& [expression, has_root] : cases) {
        const CubeRequest r(expression);
        const PassingRegion region = passing_region(r.target);
        int passing_patterns = 0;
        for (int pattern = 0; pattern < 64; ++pattern) {
            const auto solutions = solve_pattern(root3_equations(pattern, r.target), nullptr,
                                                 Clock::now() + std::chrono::seconds(10));
            ASSERT_TRUE(solutions);
            bool passes = false;
            for (const auto& s : *solutions) {
                if (s[0].imag() != 0 || s[1].imag() != 0 || s[2].imag() != 0)
                    continue;
                passes = passes || check_root_solution({s[0].real(), s[1].real(), s[2].real()},
                                                       r.target) == "y";
            }
            passing_patterns += passes ? 1 : 0;
            if (passes) {
                EXPECT_TRUE(may_pass(region, pattern, r.target))
                    << expression << " pattern " << pattern;
            }
        }
        EXPECT_EQ(passing_patterns > 0, has_root) << expression;
    }
}

// Points hugging an axis, where the region's boxes are settled double by double: each passes for
// the cube the check takes of it, so the region must keep a box around it.
TEST(CubeRootSkipping, RegionKeepsEveryPassingPointNearAnAxis) {
    std::vector<std::array<double, 3>> points = {
        {-235091.03125492859, 1.2665595499671351e-10, 0},  // y gives the j component 7
        {998196.75024486880, 0, 0},
        {0, -4979.0, 0},
        {0, 0, 123456.789},
        {998196.7502448688, 3, -5},  // y and z move the cube's component 0 by a few units
        {-4979.1, 0.25, 0.5},
    };
    std::mt19937_64 draw(11);
    std::uniform_real_distribution<double> large(1e3, 1e7);
    std::uniform_real_distribution<double> exponent(-16, 2);
    for (int n = 0; n < 200; ++n) {
        std::array<double, 3> v{};
        const int axis = static_cast<int>(draw() % 3);
        for (int k = 0; k < 3; ++k) {
            const double size =
                k == axis ? large(draw) : (draw() % 3 == 0 ? 0 : std::pow(10.0, exponent(draw)));
            v[k] = draw() % 2 == 0 ? size : -size;
        }
        points.push_back(v);
    }
    for (const auto& v : points) {
        const ComponentVector target = cube_r3(v);
        ASSERT_EQ(check_root_solution(v, target), "y");
        const PassingRegion region = passing_region(target);
        bool kept = false;
        for (const PassingRegion::Box& box : region.boxes) {
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                const bool negative = (box.octant >> k & 1) != 0;
                inside = inside && (v[k] == 0 || negative == (v[k] < 0)) &&
                         box.lo[k] <= std::fabs(v[k]) && std::fabs(v[k]) <= box.hi[k];
            }
            kept = kept || inside;
        }
        EXPECT_TRUE(kept) << v[0] << " " << v[1] << " " << v[2];
    }
}

TEST(CubeRootSkipping, TargetsNoRoundedCubeCanEqualSkipEveryPattern) {
    for (const char* expression : {"2.123456^", "0.1^ 0.2^", "1^ 0.000001j^",
                                   "994599999999999991^", "2000000000000jv", "123456789012i^",
                                   "10000000000000000^ 1j^", "123456789012^ 5i^"}) {
        const CubeRequest r(expression);
        const PassingRegion region = passing_region(r.target);
        for (int pattern = 0; pattern < 64; ++pattern) {
            EXPECT_FALSE(may_pass(region, pattern, r.target)) << expression << " " << pattern;
        }
    }
}

}  // namespace
