#include "operations/cube_root.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "operations/multiply.h"
#include "values/dimension_tables.h"
#include "values/number_text.h"
#include "values/opposite_values.h"
#include "values/print_results.h"
#include "values/settings.h"
#include "values/term.h"

namespace {

constexpr int power = 3;

// The nine terms of the cube, three per equation: (a, b, b) is variable a times variable b
// squared, (a, a, a) variable a cubed.
constexpr std::array<std::array<int, 3>, 9> formula = {{{0, 0, 0},
                                                        {1, 2, 2},
                                                        {2, 1, 1},
                                                        {0, 2, 2},
                                                        {1, 1, 1},
                                                        {2, 0, 0},
                                                        {0, 1, 1},
                                                        {1, 0, 0},
                                                        {2, 2, 2}}};
const std::array<std::string, 2> classical_signs = {"+", "-"};
// How many signs each entry tries: the pure cubes keep "+".
constexpr std::array<int, 9> counts = {1, 2, 2, 2, 1, 2, 2, 2, 1};
// The entries whose sign varies, slowest first, with the bit of the pattern number that
// turns each to "-".
constexpr std::array<std::pair<int, int>, 6> varying = {
    {{1, 32}, {2, 16}, {3, 8}, {5, 4}, {6, 2}, {7, 1}}};

std::array<std::string, 9> formula_signs(int pattern) {
    std::array<std::string, 9> signs;
    signs.fill(classical_signs[0]);
    for (const auto& [entry, bit] : varying) {
        if (counts[entry] == 2 && (pattern & bit) != 0)
            signs[entry] = classical_signs[1];
    }
    return signs;
}

std::string target_piece(const ComponentVector& target, int c, bool received) {
    const std::string magnitude = received ? number_text(target.mags[c]) : "0";
    return (target.signs[c] == "v" ? " + " : " - ") + magnitude;
}

bool is_real(const solvers::ComplexTriple& solution) {
    for (const auto& value : solution) {
        if (value.imag() != 0 || !std::isfinite(value.real()))
            return false;
    }
    return true;
}

}  // namespace

std::array<std::string, 3> root3_equation_texts(int pattern, const ComponentVector& target,
                                                const std::array<bool, 3>& received) {
    const auto s = formula_signs(pattern);
    const std::string p = std::to_string(power);
    const std::string q = std::to_string(power - 1);
    return {"x**" + p + " " + s[1] + " y*z**" + q + " " + s[2] + " z*y**" + q +
                target_piece(target, 0, received[0]),
            s[3] + " x*(z**" + q + ") + y**" + p + " " + s[5] + " z*x**" + q +
                target_piece(target, 1, received[1]),
            s[6] + " x*y**" + q + " " + s[7] + " y*(x**" + q + ") + z**" + p +
                target_piece(target, 2, received[2])};
}

solvers::PolynomialSystem root3_equations(int pattern, const ComponentVector& target) {
    const auto s = formula_signs(pattern);
    solvers::PolynomialSystem system;
    for (int e = 0; e < 3; ++e) {
        for (int t = 3 * e; t < 3 * e + 3; ++t) {
            solvers::Monomial m;
            m.coefficient = s[t] == "-" ? -1.0 : 1.0;
            std::array<int, 3> exponents{0, 0, 0};
            const auto& triple = formula[t];
            if (triple[0] == triple[1]) {
                exponents[triple[0]] = power;
            } else {
                exponents[triple[0]] += 1;
                exponents[triple[1]] += power - 1;
            }
            m.ex = exponents[0];
            m.ey = exponents[1];
            m.ez = exponents[2];
            system[e].push_back(m);
        }
        // The target piece: the equation says the cube's component minus the target is zero.
        const double value = target.mags[e];
        system[e].push_back({target.signs[e] == "v" ? value : -value, 0, 0, 0});
    }
    return system;
}

ComponentVector cube_r3(const std::array<double, 3>& value) {
    static const DimensionTables tables = r3_parameters();
    std::array<double, 3> mags{};
    std::array<std::string, 3> opposites;
    for (int k = 0; k < 3; ++k) {
        mags[k] = std::fabs(value[k]);
        opposites[k] = opposite_of(k, value[k] < 0 ? "v" : "^");
    }
    ComponentVector square;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const Product p = product_rule(tables, opposites[a], opposites[b]);
            mult_two_terms(square, mags[a], mags[b], p.sign, p.component);
        }
    }
    ComponentVector cube;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const Product p = product_rule(tables, opposites[a], square.opposites[b]);
            mult_two_terms(cube, mags[a], square.mags[b], p.sign, p.component);
        }
        for (int c = 0; c < 3; ++c)
            cube.mags[c] = round_to_factor(cube.mags[c]);
    }
    return cube;
}

std::string check_root_solution(const std::array<double, 3>& candidate,
                                const ComponentVector& target) {
    const ComponentVector cube = cube_r3(candidate);
    for (int c = 0; c < 3; ++c) {
        if (cube.mags[c] != target.mags[c] || cube.signs[c] != target.signs[c])
            return "n";
    }
    return "y";
}

// Ruling patterns out before solving them. The cube the check takes of v = (x, y, z) is
// exactly (x^3 + y z|z| - z y|y|, y^3 + z x|x| - x z|z|, z^3 + x y|y| - y x|x|), which in each
// closed sign octant is the polynomial of one pattern. A candidate passes only where
//  - that cube lies within `cube_tolerance` of the target, and
//  - |v| <= bound: the largest magnitude m of v gives a cube component of at least 3/4 m^3,
//    since the other two terms of that component add up to at most m^3 / 4.
// Boxes of magnitudes, per octant, where interval bounds keep the cube away from the target are
// dropped; the rest cover every passing candidate. A real solution the solver returns is the
// double nearest a root, so it meets each equation to within about 1e-15 of the sizes of its
// terms, far inside `solution_tolerance`. A pattern whose equations cannot come that close on
// any box of the cover has no real solution that passes, so skipping its solve leaves the
// search's answer as it was.
//
// The cover cannot rule out the root that a target with one non-zero component, say (t, 0, 0),
// gives every pattern: (cbrt t, 0, 0) solves all 64. Whether it passes is a question about
// doubles, not boxes: for a large t, no double x may have a rounded cube equal to t. The solver
// returns such a root as the double nearest cbrt t with the other components exactly 0, so
// checking the doubles around cbrt t settles it for every pattern at once. When they all fail,
// a box is dropped if every pattern has at most one root in it widened to the axis root, which
// is then that root (`holds_only_axis_root`).
namespace {

// An equation written in the magnitudes (a, b, c) of one octant: a sum of up to four terms
// coefficient * a^i b^j c^k.
struct MagnitudeTerm {
    double coefficient = 0;
    std::array<int, 3> exponents{};
};
struct MagnitudeEquation {
    std::array<MagnitudeTerm, 4> terms;
    int count = 0;
};
using MagnitudeSystem = std::array<MagnitudeEquation, 3>;
using Box = PassingRegion::Box;

// The region is refined down to this fraction of the bound while it has at most
// `cover_boxes` boxes; a pattern's check refines further, down to `pattern_resolution`, within
// `pattern_budget` boxes. A box kept at either limit only costs a solve.
constexpr double cover_resolution = 0x1p-12;
constexpr std::size_t cover_boxes = 256;
constexpr double pattern_resolution = 0x1p-34;
constexpr int pattern_budget = 4000;
// Above this the bounds would overflow; such targets are solved pattern by pattern.
constexpr double largest_bounded_target = 1e250;

MagnitudeSystem in_octant(const solvers::PolynomialSystem& equations, int octant) {
    MagnitudeSystem system;
    for (int e = 0; e < 3; ++e) {
        for (const solvers::Monomial& m : equations[e]) {
            MagnitudeTerm term{m.coefficient, {m.ex, m.ey, m.ez}};
            for (int k = 0; k < 3; ++k) {
                if ((octant >> k & 1) != 0 && term.exponents[k] % 2 == 1) {
                    term.coefficient = -term.coefficient;
                }
            }
            system[e].terms.at(system[e].count++) = term;
        }
    }
    return system;
}

// The pattern that is the cube itself in the octant (bit k set: component k negative).
int octant_pattern(int octant) {
    const bool neg_x = (octant & 1) != 0;
    const bool neg_y = (octant & 2) != 0;
    const bool neg_z = (octant & 4) != 0;
    return (neg_z ? 32 : 0) + (neg_y ? 0 : 16) + (neg_z ? 0 : 8) + (neg_x ? 4 : 0) +
           (neg_y ? 2 : 0) + (neg_x ? 0 : 1);
}

double largest_target(const ComponentVector& target) {
    return std::max({target.mags[0], target.mags[1], target.mags[2]});
}

// Each of the check's three roundings moves a cube component by at most half a unit of the last
// decimal; the rest covers its floating-point sums, whose terms stay below 9 bound^3.
double cube_tolerance(const ComponentVector& target) {
    return 3 * 0.5 * std::pow(10.0, -round_factor) + 1e-12 * (1 + 2 * largest_target(target));
}

// 1e-12 of the largest size the terms of each equation can have where a candidate passes.
std::array<double, 3> solution_tolerance(const ComponentVector& target, double bound) {
    std::array<double, 3> tolerance{};
    for (int e = 0; e < 3; ++e) {
        tolerance[e] = 1e-12 * (3 * bound * bound * bound + target.mags[e]);
    }
    return tolerance;
}

// Powers 0 to 3 of each magnitude at the low and high corners and the middle of a box.
struct BoxPowers {
    std::array<std::array<double, 4>, 3> lo, hi, mid;
    std::array<double, 3> radius;
};

BoxPowers box_powers(const Box& box) {
    BoxPowers p;
    for (int k = 0; k < 3; ++k) {
        const double middle = box.lo[k] + (box.hi[k] - box.lo[k]) / 2;
        p.radius[k] = std::max(middle - box.lo[k], box.hi[k] - middle);
        for (auto [row, value] : {std::pair{&p.lo[k], box.lo[k]}, std::pair{&p.hi[k], box.hi[k]},
                                  std::pair{&p.mid[k], middle}}) {
            (*row)[0] = 1;
            for (int r = 1; r < 4; ++r)
                (*row)[r] = (*row)[r - 1] * value;
        }
    }
    return p;
}

double monomial(const std::array<std::array<double, 4>, 3>& powers, const std::array<int, 3>& e) {
    return powers[0][e[0]] * powers[1][e[1]] * powers[2][e[2]];
}

// True when the equation stays farther than `tolerance` from 0 over the whole box. Two
// enclosures are intersected: each term's range (on non-negative magnitudes a term is
// monotonic, so its range is that of the two corners), and the value at the middle widened by
// the range of the gradient, which is the tighter one on small boxes. The slack covers the
// rounding of the sums.
bool equation_excluded(const MagnitudeEquation& equation, const BoxPowers& p, double tolerance) {
    double lo = 0;
    double hi = 0;
    double size = 0;
    double middle = 0;
    std::array<double, 3> slope_lo{};
    std::array<double, 3> slope_hi{};
    for (int t = 0; t < equation.count; ++t) {
        const MagnitudeTerm& term = equation.terms[t];
        const double c = term.coefficient;
        const double at_lo = monomial(p.lo, term.exponents);
        const double at_hi = monomial(p.hi, term.exponents);
        lo += c >= 0 ? c * at_lo : c * at_hi;
        hi += c >= 0 ? c * at_hi : c * at_lo;
        size += std::fabs(c) * at_hi;
        middle += c * monomial(p.mid, term.exponents);
        for (int k = 0; k < 3; ++k) {
            if (term.exponents[k] == 0)
                continue;
            std::array<int, 3> e = term.exponents;
            const double ck = c * e[k];
            --e[k];
            const double d_lo = monomial(p.lo, e);
            const double d_hi = monomial(p.hi, e);
            slope_lo[k] += ck >= 0 ? ck * d_lo : ck * d_hi;
            slope_hi[k] += ck >= 0 ? ck * d_hi : ck * d_lo;
        }
    }
    double spread = 0;
    for (int k = 0; k < 3; ++k) {
        spread += p.radius[k] * std::max(std::fabs(slope_lo[k]), std::fabs(slope_hi[k]));
    }
    const double slack = 1e-14 * size + 1e-12 * spread;
    const double low = std::max(lo, middle - spread) - slack;
    const double high = std::min(hi, middle + spread) + slack;
    return low > tolerance || high < -tolerance;
}

// The signed value whose cube root the search looks for on the axis of the only non-zero target
// component, or nothing.
std::optional<std::pair<int, double>> axis_target(const ComponentVector& target) {
    std::optional<std::pair<int, double>> axis;
    for (int c = 0; c < 3; ++c) {
        if (target.mags[c] == 0)
            continue;
        if (axis)
            return std::nullopt;
        axis.emplace(c, target.signs[c] == "v" ? -target.mags[c] : target.mags[c]);
    }
    return axis;
}

// True when the check turns down the doubles around `root` on the axis, the
// others exactly 0; a few on each side cover the last bit of the root and of std::cbrt.
bool axis_root_fails(const ComponentVector& target, int axis, double root) {
    constexpr int neighbours = 4;
    double x = root;
    for (int step = 0; step < neighbours; ++step)
        x = std::nextafter(x, -HUGE_VAL);
    for (int step = 0; step <= 2 * neighbours; ++step, x = std::nextafter(x, HUGE_VAL)) {
        std::array<double, 3> candidate{0, 0, 0};
        candidate[axis] = x;
        if (check_root_solution(candidate, target) == "y")
            return false;
    }
    return true;
}

// True when every pattern has at most one root in the box widened to take in the axis root, so
// that any root it has in the box is the axis root. On the axis component the widened box spans
// [l, h], on the others [0, d]. The equations' terms are cyclic in (x, y, z), so for the x axis:
// the mean-value Jacobian between two points of the box has, in the rows of equations 1, 3, 2,
// the diagonal entries 3x^2, s y x^2 + ..., s z x^2 + ..., at least 3 l^2, l^2 - 2 h d, l^2 - 2 h d
// in magnitude, and off-diagonal entries adding up to at most 6 d^2, 2 h d + 4 d^2 and
// 2 h d + 4 d^2. With h <= 2 l and d <= l / 16 the matrix is strictly diagonally dominant, hence
// invertible, so no two points of the box have the same equation values.
bool holds_only_axis_root(const PassingRegion& region, const Box& box) {
    const int a = region.axis;
    if (((box.octant >> a & 1) != 0) != (region.axis_root < 0))
        return false;
    const double root = std::fabs(region.axis_root);
    const double l = std::min(box.lo[a], root);
    const double h = std::max(box.hi[a], root);
    if (!(l > 0 && h <= 2 * l))
        return false;
    for (int k = 0; k < 3; ++k) {
        if (k != a && !(box.hi[k] <= l / 16))
            return false;
    }
    return true;
}

bool excluded(const MagnitudeSystem& system, const BoxPowers& p,
              const std::array<double, 3>& tolerance) {
    for (int e = 0; e < 3; ++e) {
        if (equation_excluded(system[e], p, tolerance[e]))
            return true;
    }
    return false;
}

double width(const Box& box) {
    return std::max({box.hi[0] - box.lo[0], box.hi[1] - box.lo[1], box.hi[2] - box.lo[2]});
}

std::pair<Box, Box> halves(const Box& box) {
    int k = 0;
    for (int i = 1; i < 3; ++i) {
        if (box.hi[i] - box.lo[i] > box.hi[k] - box.lo[k])
            k = i;
    }
    Box low = box;
    Box high = box;
    const double middle = box.lo[k] + (box.hi[k] - box.lo[k]) / 2;
    low.hi[k] = middle;
    high.lo[k] = middle;
    return {low, high};
}

}  // namespace

PassingRegion passing_region(const ComponentVector& target) {
    PassingRegion region;
    const double largest = largest_target(target);
    if (!(largest <= largest_bounded_target))
        return region;
    region.bounded = true;
    // The check's cube is rounded, so a target magnitude that rounding changes is never met.
    for (int c = 0; c < 3; ++c) {
        if (round_to_factor(target.mags[c]) != target.mags[c])
            return region;
    }
    const double tolerance = cube_tolerance(target);
    region.bound = std::cbrt(4 * (largest + tolerance) / 3) * (1 + 1e-9);
    const std::array<double, 3> tolerances = {tolerance, tolerance, tolerance};
    std::array<MagnitudeSystem, 8> cubes;
    std::vector<Box> level;
    for (int octant = 0; octant < 8; ++octant) {
        cubes[octant] = in_octant(root3_equations(octant_pattern(octant), target), octant);
        level.push_back({{0, 0, 0}, {region.bound, region.bound, region.bound}, octant});
    }
    // Level by level, so that every box has the same size.
    std::vector<Box> next;
    while (true) {
        next.clear();
        for (const Box& box : level) {
            if (!excluded(cubes[box.octant], box_powers(box), tolerances))
                next.push_back(box);
        }
        level.swap(next);
        if (level.empty() || level.size() > cover_boxes ||
            width(level.front()) <= cover_resolution * region.bound)
            break;
        next.clear();
        for (const Box& box : level) {
            const auto [low, high] = halves(box);
            next.push_back(low);
            next.push_back(high);
        }
        level.swap(next);
    }
    if (const auto axis = axis_target(target)) {
        const double root = std::cbrt(axis->second);
        if (axis_root_fails(target, axis->first, root)) {
            region.axis = axis->first;
            region.axis_root = root;
            std::erase_if(level, [&](const Box& box) { return holds_only_axis_root(region, box); });
        }
    }
    region.boxes = std::move(level);
    return region;
}

bool may_pass(const PassingRegion& region, int pattern, const ComponentVector& target) {
    if (!region.bounded)
        return true;
    if (region.boxes.empty())
        return false;
    const solvers::PolynomialSystem equations = root3_equations(pattern, target);
    const double tolerance = cube_tolerance(target);
    const std::array<double, 3> cube_tolerances = {tolerance, tolerance, tolerance};
    const std::array<double, 3> solution_tolerances = solution_tolerance(target, region.bound);
    std::array<std::optional<std::pair<MagnitudeSystem, MagnitudeSystem>>, 8> systems;
    int evaluations = 0;
    std::vector<Box> stack;
    for (const Box& start : region.boxes) {
        // Where the pattern is the cube itself, the region's boxes are near its roots.
        if (octant_pattern(start.octant) == pattern)
            return true;
        auto& system = systems[start.octant];
        if (!system) {
            system.emplace(
                in_octant(root3_equations(octant_pattern(start.octant), target), start.octant),
                in_octant(equations, start.octant));
        }
        const auto& [cube, pattern_equations] = *system;
        stack.assign(1, start);
        while (!stack.empty()) {
            const Box box = stack.back();
            stack.pop_back();
            const BoxPowers p = box_powers(box);
            if (excluded(pattern_equations, p, solution_tolerances) ||
                excluded(cube, p, cube_tolerances) ||
                (region.axis >= 0 && holds_only_axis_root(region, box)))
                continue;
            if (width(box) <= pattern_resolution * region.bound || ++evaluations > pattern_budget)
                return true;
            const auto [low, high] = halves(box);
            stack.push_back(high);
            stack.push_back(low);
        }
    }
    return false;
}

std::vector<solvers::ComplexTriple> runFunction(
    const SolveStep& f, double max_wait, const std::vector<solvers::ComplexTriple>& default_value) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(max_wait));
    auto solutions = f(deadline);
    return solutions ? *solutions : default_value;
}

std::optional<std::vector<solvers::ComplexTriple>> solve_pattern(
    const solvers::PolynomialSystem& equations, const solvers::RealSolutionRank& rank,
    std::chrono::steady_clock::time_point deadline) {
    // A target too large to hold leaves an infinite term, which the solver refuses: no solution.
    for (const auto& equation : equations) {
        for (const solvers::Monomial& m : equation) {
            if (!std::isfinite(m.coefficient))
                return std::vector<solvers::ComplexTriple>{};
        }
    }
    solvers::PolynomialSystemResult result;
    try {
        result = solvers::solve_polynomial_system(equations, deadline, rank);
    } catch (const std::invalid_argument&) {
        return std::vector<solvers::ComplexTriple>{};  // equations the solver cannot take
    }
    if (!result.finished)
        return std::nullopt;
    return std::move(result.solutions);
}

std::optional<std::array<double, 3>> set_up_root3_equations(CalculatorState& state,
                                                            const ComponentVector& target,
                                                            const std::array<bool, 3>& received,
                                                            double max_wait,
                                                            const PatternSolve& solve) {
    // Real solutions that pass the check are listed first, so the first solution of a pattern
    // passes whenever any of its real solutions does.
    const solvers::RealSolutionRank rank = [&target](const solvers::RealTriple& v) {
        return check_root_solution(v, target) == "y" ? 0 : 1;
    };
    const PassingRegion region = passing_region(target);
    std::string solution_found = "n";
    for (int pattern = 0; pattern < 64 && solution_found != "y"; ++pattern) {
        if (!may_pass(region, pattern, target))
            continue;
        const auto equations = root3_equations(pattern, target);
        const SolveStep largeFunction = [&](std::chrono::steady_clock::time_point deadline) {
            return solve(equations, rank, deadline);
        };
        const auto solutions = runFunction(largeFunction, max_wait, {});
        if (solutions.empty() || !is_real(solutions.front()))
            continue;
        const std::array<double, 3> candidate = {solutions[0][0].real(), solutions[0][1].real(),
                                                 solutions[0][2].real()};
        solution_found = check_root_solution(candidate, target);
        if (solution_found == "y") {
            const auto texts = root3_equation_texts(pattern, target, received);
            print_line(state, {"Equations", texts[0], texts[1], texts[2]});
            state.solution_found_overall = "y";
            return candidate;
        }
    }
    return std::nullopt;
}

void cube_root(CalculatorState& state, const ComponentVector& target) {
    state.solution_found_overall = "n";
    std::array<bool, 3> received{false, false, false};
    for (const std::string& text : state.inp1) {
        const Term term = clean_one_term(text);
        if (term.component && *term.component < 3)
            received[*term.component] = true;
    }
    const auto candidate = set_up_root3_equations(state, target, received);
    if (state.solution_found_overall != "y" || !candidate) {
        print_line(state, {"\nA solution has not been found, try a different rough estimate"});
        return;
    }
    ComponentVector root;
    for (int c = 0; c < 3; ++c) {
        root.signs[c] = (*candidate)[c] < 0 ? "v" : "^";
        root.mags[c] = round_to_factor(round_to_factor(std::fabs((*candidate)[c])));
    }
    root.signs[3] = "^";
    print_results(state, root, "results");
    state.result_vector = root;
}
