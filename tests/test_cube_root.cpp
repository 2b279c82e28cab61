#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "operations/cube_root.h"
#include "operations/roots.h"
#include "tests/engine_support.h"
#include "tests/string_session.h"
#include "tolmark/check_input.h"
#include "notation/number_text.h"
#include "tolmark/term.h"

using namespace tolmark;

namespace {

using Clock = std::chrono::steady_clock;
using Solutions = std::vector<solvers::ComplexTriple>;

// A Root request as the front end hands it over: the expression checked and read.
struct CubeRequest {
    std::vector<Term> terms;
    ComponentVector target;
    std::array<bool, 3> received{false, false, false};

    explicit CubeRequest(const std::string& expression) {
        const CheckedLine checked = check_input(expression, {Operation::root, 3, true});
        EXPECT_FALSE(checked.refusal.has_value()) << expression;
        terms = terms_of(checked.texts);
        target = root_target(terms);
        received = received_components(terms);
    }

    // The whole operation in a fresh R3 session.
    Answer take_root(Clock::time_point deadline = Clock::time_point::max()) const {
        Session session;
        session.dimension = 3;
        Request request;
        request.operation = Operation::root;
        request.expression = terms;
        request.power = 3;
        request.deadline = deadline;
        return calculate(request, session);
    }

    // The "Equations" line of a pattern, as the search shows it for the pattern of its root.
    std::string equations_line(int pattern) const {
        const auto texts = root3_equation_texts(pattern, target, received);
        return "Equations " + texts[0] + " " + texts[1] + " " + texts[2] + "\n";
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
        s[c] = cube.signs[c] == Sign::down ? -cube.mags[c] : cube.mags[c];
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

TEST(PassesCheck, ComparesTheRoundedCubeWithTheTarget) {
    struct Case {
        std::array<double, 3> candidate;
        const char* expression;
        bool expected;
    };
    const Case cases[] = {
        {{2, 0, 0}, "8^", true},
        {{2, 0, 0}, "8v", false},
        {{-2, 0, 0}, "8v", true},  // v times v is v
        {{-2, 0, 0}, "8^", false},
        {{0, 0, -3}, "27jv", true},
        {{1, 1, 1}, "1^ 1i^ 1j^", true},
        // A tiny negative component leaves cube components 0 with sign "v".
        {{2, 0, -1e-17}, "8^", false},
        // So does a target whose terms cancelled from "v": 0 with sign "v" is not the cube's 0.
        {{2, 0, 0}, "1jv 1j^ 8^", false},
        {{2, 0, 0}, "1j^ 1jv 8^", true},
        // The cube of 0.1 + 0.2 is held as 0.30000000000000004, which no rounded cube equals.
        {{std::cbrt(0.3), 0, 0}, "0.1^ 0.2^", false},
    };
    for (const Case& c : cases) {
        const CubeRequest r(c.expression);
        EXPECT_EQ(passes_check(c.candidate, r.target), c.expected)
            << c.expression << " with " << c.candidate[0] << " " << c.candidate[1] << " "
            << c.candidate[2];
    }
}

TEST(PassesCheck, MagnitudeWithMoreDecimalsThanTheRoundingIsNeverMatched) {
    const CubeRequest r("2.123456^");
    const double root = std::cbrt(2.123456);
    for (int step = -1000; step <= 1000; ++step) {
        const std::array<double, 3> candidate = {root + step * 1e-9, 0, 0};
        ASSERT_FALSE(passes_check(candidate, r.target)) << step;
    }
}

TEST(PassesCheck, CubeIsRoundedAfterEachGroupOfThreeProducts) {
    // The i component is 0.098839751 exactly, 0.09884 when rounded once; the rounding of the
    // first group's sum makes it 0.09883.
    const std::array<double, 3> v = {0.368, 0.263, -0.687};
    const ComponentVector cube = cube_r3(v);
    EXPECT_EQ(cube.mags[1], 0.09883);
    EXPECT_EQ(cube.signs[1], Sign::up);
    ComponentVector target = working_vector();
    for (int c = 0; c < 3; ++c) {
        target.mags[c] = cube.mags[c];
        target.signs[c] = cube.signs[c];
    }
    EXPECT_TRUE(passes_check(v, target));
    target.mags[1] = 0.09884;
    EXPECT_FALSE(passes_check(v, target));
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
                                            Deadline deadline) {
        ++solves;
        return solve_pattern(equations, rank, deadline);
    };
    const CubeRootSearch search =
        search_cube_root(r.target, Clock::time_point::max(), 10.0, counting);
    ASSERT_TRUE(search.root);
    EXPECT_EQ(solves, 1);
}

TEST(CubeRootSearch, NoRootPrintsOnlyTheNotFoundMessage) {
    for (const char* expression : {"2.123456^", "0.1^ 0.2^"}) {
        const std::string output = cube_root_output(expression);
        EXPECT_TRUE(output.ends_with("\n" + not_found)) << output;
        EXPECT_EQ(output.find("Equations"), std::string::npos) << output;
        EXPECT_EQ(output.find("Result"), std::string::npos) << output;
    }
    const Answer answer = CubeRequest("2.123456^").take_root();
    EXPECT_EQ(printed(answer), not_found);
    EXPECT_FALSE(answer.timed_out);
    EXPECT_EQ(answer.result.mags, (std::array<double, 4>{0, 0, 0, 0}));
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
        const CubeRequest r(c.expression);
        const CubeRootSearch search = search_cube_root(r.target);
        ASSERT_TRUE(search.root) << c.expression;
        const std::array<double, 3> candidate = *search.root;
        EXPECT_TRUE(passes_check(candidate, r.target)) << c.expression;

        const Answer answer = r.take_root();
        const std::string output = printed(answer);
        const std::string equations = r.equations_line(search.pattern);
        EXPECT_EQ(output.rfind(equations + "\nResult: ", 0), 0u) << output;
        if (c.shown) {
            EXPECT_EQ(output, equations + "\nResult: " + c.shown + " \n\n\n");
        }
        const ComponentVector& root = answer.result;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(root.mags[k], round_to_factor(std::fabs(candidate[k]))) << c.expression;
            EXPECT_EQ(root.signs[k], candidate[k] < 0 ? Sign::down : Sign::up) << c.expression;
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

// A pattern solve that runs out its limit every time.
std::optional<Solutions> never_finishes(const solvers::PolynomialSystem&,
                                        const solvers::RealSolutionRank&,
                                        Deadline deadline) {
    std::this_thread::sleep_until(deadline.at());
    return std::nullopt;
}

TEST(CubeRootSearch, EverySolveTimingOutFindsNothing) {
    CubeRequest r("8^");
    int calls = 0;
    const PatternSolve solve = [&](const auto& equations, const auto& rank, auto deadline) {
        ++calls;
        return never_finishes(equations, rank, deadline);
    };
    const CubeRootSearch search =
        search_cube_root(r.target, Clock::time_point::max(), 0.001, solve);
    EXPECT_FALSE(search.root);
    EXPECT_FALSE(search.timed_out);
    EXPECT_EQ(calls, 64);  // (2, 0, 0) solves every pattern: none can be skipped
}

// Each pattern's solve is handed its own limit; once it passes, the next pattern is tried.
TEST(CubeRootSearch, EachSolveIsHandedItsOwnLimit) {
    CubeRequest r("8^");
    std::vector<Clock::duration> handed;
    const PatternSolve solve = [&](const auto& equations, const auto& rank, auto deadline) {
        handed.push_back(deadline.at() - Clock::now());
        return handed.size() == 1
                   ? never_finishes(equations, rank, deadline)
                   : solve_pattern(equations, rank, Clock::now() + std::chrono::hours(1));
    };
    const auto start = Clock::now();
    const CubeRootSearch search = search_cube_root(r.target, Clock::time_point::max(), 0.05, solve);
    const auto elapsed = Clock::now() - start;
    ASSERT_TRUE(search.root);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_LE(handed[0], std::chrono::milliseconds(50));
    EXPECT_GT(handed[0], std::chrono::milliseconds(0));
    EXPECT_GE(elapsed, std::chrono::milliseconds(50));
    EXPECT_LT(elapsed, std::chrono::seconds(30));  // sanity only
}

// The whole search gives up at the request's deadline: nothing is shown and the session keeps
// its last result.
TEST(CubeRootSearch, PassingTheDeadlineTimesOutAndLeavesTheSessionAlone) {
    CubeRequest r("8^");
    int calls = 0;
    const PatternSolve solve = [&](const auto& equations, const auto& rank, auto deadline) {
        ++calls;
        return never_finishes(equations, rank, deadline);
    };
    const CubeRootSearch search =
        search_cube_root(r.target, Clock::now() + std::chrono::milliseconds(50), 10.0, solve);
    EXPECT_TRUE(search.timed_out);
    EXPECT_FALSE(search.root);
    EXPECT_LT(calls, 64);

    Session session;
    session.dimension = 3;
    session.last_result.mags[0] = 4;
    session.last_result.signs[0] = Sign::up;
    Request request;
    request.operation = Operation::root;
    request.expression = r.terms;
    request.power = 3;
    request.deadline = Clock::now() - std::chrono::seconds(1);  // already passed
    const Answer answer = calculate(request, session);
    EXPECT_TRUE(answer.timed_out);
    EXPECT_TRUE(answer.shown.empty());
    EXPECT_EQ(session.last_result.mags[0], 4);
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
    const CubeRootSearch search =
        search_cube_root(r.target, Clock::time_point::max(), 0.001, solve);
    ASSERT_TRUE(search.root);
    EXPECT_EQ(*search.root, (std::array<double, 3>{2, 0, 0}));
    // Verified under pattern 1, whose entry 7 is "-".
    EXPECT_EQ(search.pattern, 1);
    EXPECT_EQ(r.equations_line(search.pattern),
              "Equations x**3 + y*z**2 + z*y**2 - 8.0 + x*(z**2) + y**3 + z*x**2 - 0 + x*y**2 - "
              "y*(x**2) + z**3 - 0\n");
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
                passes = passes || passes_check({s[0].real(), s[1].real(), s[2].real()}, r.target);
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
        ASSERT_TRUE(passes_check(v, target));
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
    for (const char* expression :
         {"2.123456^", "0.1^ 0.2^", "1^ 0.000001j^", "994599999999999991^", "2000000000000jv",
          "123456789012i^", "10000000000000000^ 1j^", "123456789012^ 5i^"}) {
        const CubeRequest r(expression);
        const PassingRegion region = passing_region(r.target);
        for (int pattern = 0; pattern < 64; ++pattern) {
            EXPECT_FALSE(may_pass(region, pattern, r.target)) << expression << " " << pattern;
        }
    }
}

}  // namespace
