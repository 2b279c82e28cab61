#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "solvers/polynomial_system.h"

using namespace tolmark;

namespace {

using solvers::ComplexTriple;
using solvers::Monomial;
using solvers::Polynomial;
using solvers::PolynomialSystem;
using solvers::PolynomialSystemResult;
using solvers::RealTriple;

using Clock = std::chrono::steady_clock;

// The cube-root systems: pattern bit 32 makes the sign of y*z^2 in the first equation "-",
// 16 that of z*y^2, 8 that of x*z^2 in the second, 4 that of z*x^2, 2 that of x*y^2 in the
// third and 1 that of y*x^2.
PolynomialSystem pattern_system(int pattern, const std::array<double, 3>& target) {
    auto sign = [pattern](int bit) { return (pattern & bit) != 0 ? -1.0 : 1.0; };
    PolynomialSystem system;
    system[0] = {{1, 3, 0, 0}, {sign(32), 0, 1, 2}, {sign(16), 0, 2, 1}, {-target[0], 0, 0, 0}};
    system[1] = {{sign(8), 1, 0, 2}, {1, 0, 3, 0}, {sign(4), 2, 0, 1}, {-target[1], 0, 0, 0}};
    system[2] = {{sign(2), 1, 2, 0}, {sign(1), 2, 1, 0}, {1, 0, 0, 3}, {-target[2], 0, 0, 0}};
    return system;
}

// The cube of (x, y, z) that the calculator's check computes, without its rounding.
std::array<double, 3> signed_cube(const RealTriple& v) {
    const double x = v[0], y = v[1], z = v[2];
    return {x * x * x + y * z * std::abs(z) - z * y * std::abs(y),
            y * y * y + z * x * std::abs(x) - x * z * std::abs(z),
            z * z * z + x * y * std::abs(y) - y * x * std::abs(x)};
}

// The pattern that is that cube as a polynomial, for the signs of (x, y, z); zero counts as +.
int own_pattern(const RealTriple& v) {
    const int octant = (v[0] < 0 ? 1 : 0) + (v[1] < 0 ? 2 : 0) + (v[2] < 0 ? 4 : 0);
    constexpr std::array<int, 8> patterns = {25, 28, 11, 14, 49, 52, 35, 38};
    return patterns[octant];
}

PolynomialSystemResult solve(const PolynomialSystem& system,
                             const solvers::RealSolutionRank& rank = nullptr) {
    return solvers::solve_polynomial_system(system, Clock::now() + std::chrono::seconds(10), rank);
}

// Normwise backward error in long double: |f_i(x)| over sum |c| |x|^degree.
long double backward_error(const PolynomialSystem& system, const ComplexTriple& x) {
    using C = std::complex<long double>;
    const long double n = std::max({std::abs(x[0]), std::abs(x[1]), std::abs(x[2])});
    long double worst = 0;
    for (const Polynomial& p : system) {
        C f = 0;
        long double scale = 0;
        for (const Monomial& m : p) {
            f += static_cast<long double>(m.coefficient) * std::pow(C(x[0]), m.ex) *
                 std::pow(C(x[1]), m.ey) * std::pow(C(x[2]), m.ez);
            scale +=
                std::abs(static_cast<long double>(m.coefficient)) * std::pow(n, m.ex + m.ey + m.ez);
        }
        if (std::abs(f) > 0)
            worst = std::max(worst, std::abs(f) / scale);
    }
    return worst;
}

// An independent reference for "the double nearest the root": Newton's method in quad
// precision with Cramer's rule, started at the solution, coordinates in `fixed` held.
RealTriple quad_reference(const PolynomialSystem& system, const RealTriple& start,
                          const std::array<bool, 3>& fixed = {false, false, false}) {
    using Q = __float128;
    std::array<Q, 3> x = {start[0], start[1], start[2]};
    auto det = [](const std::array<std::array<Q, 3>, 3>& a) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    for (int it = 0; it < 8; ++it) {
        std::array<Q, 3> f{};
        std::array<std::array<Q, 3>, 3> j{};
        for (int i = 0; i < 3; ++i) {
            for (const Monomial& m : system[i]) {
                auto power = [](Q v, int e) {
                    Q r = 1;
                    for (int k = 0; k < e; ++k)
                        r *= v;
                    return r;
                };
                const std::array<int, 3> e = {m.ex, m.ey, m.ez};
                Q term = m.coefficient;
                for (int k = 0; k < 3; ++k)
                    term *= power(x[k], e[k]);
                f[i] += term;
                for (int k = 0; k < 3; ++k) {
                    if (e[k] == 0)
                        continue;
                    Q d = m.coefficient * e[k];
                    for (int l = 0; l < 3; ++l)
                        d *= power(x[l], l == k ? e[l] - 1 : e[l]);
                    j[i][k] += d;
                }
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (fixed[k]) {
                for (int i = 0; i < 3; ++i)
                    j[i][k] = i == k ? 1 : 0;
                f[k] = 0;
            }
        }
        const Q d = det(j);
        for (int k = 0; k < 3; ++k) {
            auto a = j;
            for (int i = 0; i < 3; ++i)
                a[i][k] = f[i];
            x[k] -= det(a) / d;
        }
    }
    return {static_cast<double>(x[0]), static_cast<double>(x[1]), static_cast<double>(x[2])};
}

RealTriple real_part(const ComplexTriple& x) {
    return {x[0].real(), x[1].real(), x[2].real()};
}

bool contains_real(const PolynomialSystemResult& r, const RealTriple& v) {
    for (std::size_t i = 0; i < r.real_count; ++i)
        if (real_part(r.solutions[i]) == v)
            return true;
    return false;
}

// --- All isolated solutions of every pattern ---------------------------------------------------

class EveryPattern : public testing::TestWithParam<std::array<double, 3>> {};

TEST_P(EveryPattern, FindsEachFiniteSolutionOnce) {
    for (int pattern = 0; pattern < 64; ++pattern) {
        SCOPED_TRACE(pattern);
        const PolynomialSystem system = pattern_system(pattern, GetParam());
        const PolynomialSystemResult r = solve(system);
        ASSERT_TRUE(r.finished);
        // Bezout gives 27; these patterns keep solutions at infinity for every target.
        std::size_t expected = 27;
        if (pattern == 0 || pattern == 23 || pattern == 45 || pattern == 58)
            expected = 21;
        if (pattern == 5 || pattern == 18 || pattern == 40 || pattern == 63)
            expected = 9;
        EXPECT_EQ(r.solutions.size(), expected);
        ASSERT_LE(r.real_count, r.solutions.size());
        EXPECT_GE(r.real_count, 1u);  // a real cubic system of odd degree

        for (std::size_t i = 0; i < r.solutions.size(); ++i) {
            const ComplexTriple& x = r.solutions[i];
            const double size = std::max({std::abs(x[0]), std::abs(x[1]), std::abs(x[2])});
            EXPECT_LE(backward_error(system, x), 1e-14L) << i;
            const double imag =
                std::max({std::abs(x[0].imag()), std::abs(x[1].imag()), std::abs(x[2].imag())});
            if (i < r.real_count) {
                EXPECT_EQ(imag, 0.0) << i;
            } else {
                EXPECT_GT(imag, 1e-6 * size) << i;
                // Real coefficients: the conjugate is a solution too.
                const ComplexTriple c = {std::conj(x[0]), std::conj(x[1]), std::conj(x[2])};
                const bool found = std::any_of(
                    r.solutions.begin(), r.solutions.end(), [&](const ComplexTriple& y) {
                        return std::abs(y[0] - c[0]) + std::abs(y[1] - c[1]) +
                                   std::abs(y[2] - c[2]) <=
                               1e-9 * size;
                    });
                EXPECT_TRUE(found) << i;
            }
            for (std::size_t k = 0; k < i; ++k) {
                const ComplexTriple& y = r.solutions[k];
                EXPECT_GT(std::abs(y[0] - x[0]) + std::abs(y[1] - x[1]) + std::abs(y[2] - x[2]),
                          1e-6 * size)
                    << i << " repeats " << k;
            }
        }
    }
}

// Targets with no relation between their components.
INSTANTIATE_TEST_SUITE_P(GenericTargets, EveryPattern,
                         testing::Values(std::array<double, 3>{3.7, -1.3, 2.2},
                                         std::array<double, 3>{130.978, -58.306, 70.945},
                                         std::array<double, 3>{-0.0412, 0.0075, -0.0193}));

// --- Accuracy of real solutions ----------------------------------------------------------------

TEST(PolynomialSystem, RealSolutionsAreTheDoublesNearestTheRoots) {
    // Cubes of triples with a few decimals, each solved in the pattern that is its cube.
    const std::vector<RealTriple> triples = {
        {1.5, -0.3, 2.25},
        {-7.12, 3.9, 0.004},
        {0.01, 0.02, 0.03},
        {42.0, -17.5, -63.25},
        {-0.7, -0.8, -0.9},
        {9.33, 4.0, 8.46},
        {23.0, 43.07, 8.028},
        {-1.1, 250.5, 3.3},
        {0.123, -98.7, 5.5},
        {-31.36, 8.64, -19.13},
        // Another real root only 7e-4 away: the paths look singular from afar.
        {97.9, -1.4, 47.254}};
    for (const RealTriple& v : triples) {
        SCOPED_TRACE(testing::Message() << v[0] << " " << v[1] << " " << v[2]);
        const PolynomialSystem system = pattern_system(own_pattern(v), signed_cube(v));
        const PolynomialSystemResult r = solve(system);
        ASSERT_TRUE(r.finished);
        // The triple itself is a root only up to the rounding of its cube.
        bool near_triple = false;
        for (std::size_t i = 0; i < r.real_count; ++i) {
            const RealTriple s = real_part(r.solutions[i]);
            EXPECT_EQ(s, quad_reference(system, s));
            const double size = std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
            near_triple = near_triple || std::max({std::abs(s[0] - v[0]), std::abs(s[1] - v[1]),
                                                   std::abs(s[2] - v[2])}) <= 1e-9 * size;
        }
        EXPECT_TRUE(near_triple);
    }
}

struct ZeroCase {
    const char* name;
    std::array<double, 3> target;
    RealTriple root;
};

// A component that is 0 at the root comes back as exactly +0.0: a -1e-17 would turn the sign
// of a cube component. Checked in every pattern the root solves.
TEST(PolynomialSystem, ComponentsZeroAtTheRootAreExactlyZero) {
    const std::vector<ZeroCase> cases = {
        // One non-zero component: a root of all 64 patterns.
        {"8^", {8, 0, 0}, {2, 0, 0}},
        {"8v", {-8, 0, 0}, {-2, 0, 0}},
        {"27j^", {0, 0, 27}, {0, 0, 3}},
        // Two non-zero components, a root of 16 patterns, singular in some when they are equal.
        {"0.001^ 0.001i^", {0.001, 0.001, 0}, {0.1, 0.1, 0}},
        {"-16.06 0 -16.06", signed_cube({-16.06, 0, -16.06}), {-16.06, 0, -16.06}},
        {"0 1.3 -14.74", signed_cube({0, 1.3, -14.74}), {0, 1.3, -14.74}},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        int solved = 0;
        for (int pattern = 0; pattern < 64; ++pattern) {
            const PolynomialSystem system = pattern_system(pattern, c.target);
            if (backward_error(system, {c.root[0], c.root[1], c.root[2]}) > 1e-15L)
                continue;
            SCOPED_TRACE(pattern);
            ++solved;
            const PolynomialSystemResult r = solve(system);
            ASSERT_TRUE(r.finished);
            const auto hit = std::find_if(
                r.solutions.begin(), r.solutions.begin() + r.real_count,
                [&](const ComplexTriple& x) {
                    for (int k = 0; k < 3; ++k)
                        if (std::abs(x[k].real() - c.root[k]) > 1e-9 * std::abs(c.root[k]) ||
                            (c.root[k] == 0 && x[k].real() != 0))
                            return false;
                    return true;
                });
            ASSERT_NE(hit, r.solutions.begin() + r.real_count);
            for (int k = 0; k < 3; ++k) {
                if (c.root[k] == 0) {
                    EXPECT_FALSE(std::signbit((*hit)[k].real())) << k;
                }
            }
        }
        EXPECT_GE(solved, 16);
    }
    // Exact roots come back exact, singular ones included.
    EXPECT_TRUE(contains_real(solve(pattern_system(0, {8, 0, 0})), {2, 0, 0}));
    EXPECT_TRUE(contains_real(solve(pattern_system(63, {-8, 0, 0})), {-2, 0, 0}));
    EXPECT_TRUE(contains_real(solve(pattern_system(42, {0.001, 0.001, 0})), {0.1, 0.1, 0}));
}

TEST(PolynomialSystem, SizeOfTheNumbersDoesNotMatter) {
    for (double scale : {1e-12, 1e-6, 1.0, 1e6, 1e12}) {
        SCOPED_TRACE(scale);
        const PolynomialSystemResult r = solve(pattern_system(0, {8 * scale, 0, 0}));
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.solutions.size(), 21u);
        const RealTriple root = {quad_reference(pattern_system(0, {8 * scale, 0, 0}),
                                                {2 * std::cbrt(scale), 0, 0}, {false, true, true})};
        EXPECT_TRUE(contains_real(r, root));
    }
}

// One large and one small constant: the root next to the large one's axis has a tiny component
// that an equation rests on (y x^2 = 7 with x near -2.35e5 gives y near 1.3e-10). It must be
// found, real, with that component kept rather than rounded to 0.
TEST(PolynomialSystem, ConstantsOfVeryDifferentSizesKeepTheSmallComponent) {
    struct Case {
        std::array<double, 3> target;
        int small;  // the component the small constant fixes
    };
    const Case cases[] = {
        {{-12992962446030650.0, 0, 7}, 1},
        {{-4557417724830182678.0, 8, 0}, 2},
        {{1e16, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target[0]);
        const PolynomialSystem system = pattern_system(0, c.target);
        const PolynomialSystemResult r = solve(system);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.solutions.size(), 21u);
        RealTriple start{std::cbrt(c.target[0]), 0, 0};
        start[c.small] = (c.target[2] + c.target[1]) / (start[0] * start[0]);
        const RealTriple root = quad_reference(system, start);
        ASSERT_NE(root[c.small], 0);
        EXPECT_TRUE(contains_real(r, root)) << root[0] << " " << root[1] << " " << root[2];
    }
}

// --- Order, determinism, deadline --------------------------------------------------------------

TEST(PolynomialSystem, RealSolutionsComeInRankThenValueOrder) {
    // Pattern 0 with target 8e9 has three real solutions, (2000, 0, 0) the largest in x.
    const PolynomialSystem system = pattern_system(0, {8e9, 0, 0});
    const PolynomialSystemResult plain = solve(system);
    ASSERT_TRUE(plain.finished);
    ASSERT_EQ(plain.real_count, 3u);
    std::vector<RealTriple> values;
    for (std::size_t i = 0; i < plain.real_count; ++i)
        values.push_back(real_part(plain.solutions[i]));
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), (RealTriple{2000, 0, 0}));

    std::vector<RealTriple> ranked_values;
    const PolynomialSystemResult ranked = solve(system, [&](const RealTriple& v) {
        ranked_values.push_back(v);
        return v[1] == 0 && v[2] == 0 ? 0 : 1;
    });
    for (const RealTriple& v : ranked_values)  // only real solutions are ranked
        EXPECT_NE(std::find(values.begin(), values.end(), v), values.end());
    ASSERT_EQ(ranked.real_count, 3u);
    EXPECT_EQ(real_part(ranked.solutions[0]), (RealTriple{2000, 0, 0}));
    EXPECT_EQ(real_part(ranked.solutions[1]), values[0]);
    EXPECT_EQ(real_part(ranked.solutions[2]), values[1]);
    // The non-real part of the list does not depend on the rank.
    EXPECT_TRUE(std::equal(plain.solutions.begin() + 3, plain.solutions.end(),
                           ranked.solutions.begin() + 3, ranked.solutions.end()));
}

bool identical(const PolynomialSystemResult& a, const PolynomialSystemResult& b) {
    if (a.finished != b.finished || a.real_count != b.real_count ||
        a.solutions.size() != b.solutions.size())
        return false;
    return std::memcmp(a.solutions.data(), b.solutions.data(),
                       a.solutions.size() * sizeof(ComplexTriple)) == 0;
}

TEST(PolynomialSystem, SameInputGivesTheSameOutputBitForBit) {
    for (int pattern : {0, 5, 11, 42}) {
        const PolynomialSystem system = pattern_system(pattern, {3.7, -1.3, 2.2});
        EXPECT_TRUE(identical(solve(system), solve(system))) << pattern;
    }
}

TEST(PolynomialSystem, DeadlineAlreadyPastGivesUpBeforeAnyStep) {
    const PolynomialSystemResult r = solvers::solve_polynomial_system(
        pattern_system(5, {3.7, -1.3, 2.2}), Clock::now() - std::chrono::milliseconds(1));
    EXPECT_FALSE(r.finished);
    EXPECT_TRUE(r.solutions.empty());
    EXPECT_EQ(r.real_count, 0u);
    EXPECT_EQ(r.steps, 0);
}

TEST(PolynomialSystem, AbandonedSolveLeavesNothingAndFinishedOneIsComplete) {
    // Deadlines from far too short to long enough: whatever the timing, an unfinished solve
    // returns nothing and a finished one the whole answer.
    const PolynomialSystem system = pattern_system(18, {3.7, -1.3, 2.2});
    const PolynomialSystemResult full = solve(system);
    for (int micros = 1; micros <= 1 << 16; micros *= 4) {
        const PolynomialSystemResult r = solvers::solve_polynomial_system(
            system, Clock::now() + std::chrono::microseconds(micros));
        if (r.finished) {
            EXPECT_TRUE(identical(r, full)) << micros;
        } else {
            EXPECT_TRUE(r.solutions.empty()) << micros;
            EXPECT_EQ(r.real_count, 0u) << micros;
        }
    }
}

// --- Other systems -----------------------------------------------------------------------------

struct OtherCase {
    const char* name;
    PolynomialSystem system;
    std::vector<RealTriple> reals;  // all real solutions, in order
    std::size_t count;              // all solutions
};

TEST(PolynomialSystem, LowerDegreesAndDegenerateSystems) {
    const std::vector<OtherCase> cases = {
        {"linear",
         {{{{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {-6, 0, 0, 0}},
           {{1, 1, 0, 0}, {-1, 0, 1, 0}},
           {{1, 0, 0, 1}, {-2, 0, 0, 0}}}},
         {{2, 2, 2}},
         1},
        {"sphere and two planes",
         {{{{1, 2, 0, 0}, {1, 0, 2, 0}, {1, 0, 0, 2}, {-3, 0, 0, 0}},
           {{1, 1, 0, 0}, {-1, 0, 1, 0}},
           {{1, 0, 1, 0}, {-1, 0, 0, 1}}}},
         {{-1, -1, -1}, {1, 1, 1}},
         2},
        {"start system itself",
         {{{{1, 3, 0, 0}, {-1, 0, 0, 0}},
           {{1, 0, 3, 0}, {-1, 0, 0, 0}},
           {{1, 0, 0, 3}, {-1, 0, 0, 0}}}},
         {{1, 1, 1}},
         27},
        {"parallel planes",
         {{{{1, 1, 0, 0}, {1, 0, 1, 0}, {-1, 0, 0, 0}},
           {{1, 1, 0, 0}, {1, 0, 1, 0}, {-2, 0, 0, 0}},
           {{1, 0, 0, 1}}}},
         {},
         0},
        {"an equation that is 0",
         {{{{1, 1, 0, 0}, {-1, 1, 0, 0}},
           {{1, 0, 3, 0}, {-1, 0, 0, 0}},
           {{1, 0, 0, 3}, {-1, 0, 0, 0}}}},
         {},
         0},
        {"a constant equation",
         {{{{5, 0, 0, 0}}, {{1, 0, 3, 0}, {-1, 0, 0, 0}}, {{1, 0, 0, 3}, {-1, 0, 0, 0}}}},
         {},
         0},
        {"homogeneous (target 0)", pattern_system(25, {0, 0, 0}), {{0, 0, 0}}, 1},
    };
    for (const OtherCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PolynomialSystemResult r = solve(c.system);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.solutions.size(), c.count);
        ASSERT_EQ(r.real_count, c.reals.size());
        for (std::size_t i = 0; i < r.real_count; ++i)
            EXPECT_EQ(real_part(r.solutions[i]), c.reals[i]) << i;
    }
}

TEST(PolynomialSystem, DoubleRootIsFound) {
    // (x - 1)^2 = 0, y = 1, z = 0: a root of multiplicity two, only as accurate as that allows.
    const PolynomialSystemResult r = solve({{{{1, 2, 0, 0}, {-2, 1, 0, 0}, {1, 0, 0, 0}},
                                             {{1, 0, 1, 0}, {-1, 0, 0, 0}},
                                             {{1, 0, 0, 1}}}});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.real_count, 1u);
    EXPECT_EQ(r.solutions.size(), 1u);
    EXPECT_NEAR(r.solutions[0][0].real(), 1.0, 1e-8);
    EXPECT_EQ(r.solutions[0][1].real(), 1.0);
    EXPECT_EQ(r.solutions[0][2].real(), 0.0);
}

TEST(PolynomialSystem, RejectsMalformedEquations) {
    const auto bad = [](Monomial m) {
        PolynomialSystem system = pattern_system(0, {8, 0, 0});
        system[1].push_back(m);
        return system;
    };
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    EXPECT_THROW(solvers::solve_polynomial_system(bad({1, 4, 0, 0}), deadline),
                 std::invalid_argument);
    EXPECT_THROW(solvers::solve_polynomial_system(bad({1, 2, 1, 1}), deadline),
                 std::invalid_argument);
    EXPECT_THROW(solvers::solve_polynomial_system(bad({1, -1, 0, 0}), deadline),
                 std::invalid_argument);
    EXPECT_THROW(solvers::solve_polynomial_system(
                     bad({std::numeric_limits<double>::infinity(), 1, 0, 0}), deadline),
                 std::invalid_argument);
    EXPECT_THROW(solvers::solve_polynomial_system(
                     bad({std::numeric_limits<double>::quiet_NaN(), 0, 0, 0}), deadline),
                 std::invalid_argument);
}

}  // namespace
