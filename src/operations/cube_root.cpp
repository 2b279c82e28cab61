#include "operations/cube_root.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "operations/multiply.h"
#include "math/portable_math.h"
#include "operations/shown.h"
#include "notation/dimension_tables.h"
#include "notation/number_text.h"
#include "notation/settings.h"
#include "tolmark/term.h"

namespace tolmark {

namespace {

// std::bit_cast, which the static site's standard library (libc++ 13) lacks.
template <typename To, typename From>
To bits_as(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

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
// The entries whose sign varies (the pure cubes 0, 4 and 8 keep "+"), slowest first, with
// the bit of the pattern number that turns each to "-".
constexpr std::array<std::pair<int, int>, 6> varying = {
    {{1, 32}, {2, 16}, {3, 8}, {5, 4}, {6, 2}, {7, 1}}};

// Which of the nine entries the pattern takes away.
std::array<bool, 9> negative_entries(int pattern) {
    std::array<bool, 9> negative{};
    for (const auto& [entry, bit] : varying)
        negative[entry] = (pattern & bit) != 0;
    return negative;
}

std::array<std::string, 9> formula_signs(int pattern) {
    std::array<std::string, 9> signs;
    const auto negative = negative_entries(pattern);
    for (size_t t = 0; t < signs.size(); ++t)
        signs[t] = negative[t] ? "-" : "+";
    return signs;
}

std::string target_piece(const ComponentVector& target, int c, bool received) {
    const std::string magnitude = received ? number_text(target.mags[c]) : "0";
    return (target.signs[c] == Sign::down ? " + " : " - ") + magnitude;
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
    const auto negative = negative_entries(pattern);
    solvers::PolynomialSystem system;
    for (int e = 0; e < 3; ++e) {
        for (int t = 3 * e; t < 3 * e + 3; ++t) {
            solvers::Monomial m;
            m.coefficient = negative[t] ? -1.0 : 1.0;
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
        system[e].push_back({target.signs[e] == Sign::down ? value : -value, 0, 0, 0});
    }
    return system;
}

ComponentVector cube_r3(const std::array<double, 3>& value) {
    const DimensionTables& tables = tables_for(3);
    std::array<double, 3> mags{};
    std::array<OppositeValue, 3> opposites;
    for (int k = 0; k < 3; ++k) {
        mags[k] = std::fabs(value[k]);
        opposites[k] = {k, sign_of(value[k])};
    }
    ComponentVector square;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const OppositeValue p = product_of(tables, opposites[a], opposites[b]);
            add_product(square, mags[a], mags[b], p.sign, p.component);
        }
    }
    ComponentVector cube;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const OppositeValue p = product_of(tables, opposites[a], {b, square.signs[b]});
            add_product(cube, mags[a], square.mags[b], p.sign, p.component);
        }
        for (int c = 0; c < 3; ++c)
            cube.mags[c] = round_to_factor(cube.mags[c]);
    }
    return cube;
}

bool passes_check(const std::array<double, 3>& candidate, const ComponentVector& target) {
    const ComponentVector cube = cube_r3(candidate);
    for (int c = 0; c < 3; ++c) {
        if (cube.mags[c] != target.mags[c] || cube.signs[c] != target.signs[c])
            return false;
    }
    return true;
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
// The interval bounds cannot rule out a box hugging an axis, say around (x, 0, 0) for a target
// (t, ~0, ~0): every pattern has a root there, and whether it passes is a question about doubles.
// For a large t no double x may have a rounded cube equal to t. On such a box the check's cube
// component 0 comes out exactly as at (x, 0, 0), because every product there that involves y or
// z is too small to move a floating-point sum of that size (`axis_decides`); and at (x, 0, 0)
// that component grows with x, so a binary search over the doubles of the box settles it
// (`axis_component_reached`). Where no double reaches the target, the box is dropped.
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
// Near an axis that no double on it passes, the region is refined down to this fraction of the
// bound, within `refinement_budget` boxes in all.
constexpr double axis_resolution = 0x1p-52;
constexpr int refinement_budget = 4000;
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
    return 3 * 0.5 * math::power_of_ten(-round_factor) + 1e-12 * (1 + 2 * largest_target(target));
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

// Bit m of entry [p][q]: the check's product of components p and q can land in component m.
using ProductComponents = std::array<std::array<unsigned, 3>, 3>;

const ProductComponents& product_components() {
    static const ProductComponents lands = [] {
        const DimensionTables& tables = tables_for(3);
        ProductComponents table{};
        for (int p = 0; p < 3; ++p) {
            for (int q = 0; q < 3; ++q) {
                for (Sign first : {Sign::up, Sign::down}) {
                    for (Sign second : {Sign::up, Sign::down}) {
                        const OppositeValue product = product_of(tables, {p, first}, {q, second});
                        table[p][q] |= 1u << product.component;
                    }
                }
            }
        }
        return table;
    }();
    return lands;
}

bool lands_in(unsigned components, int m) {
    return (components >> m & 1) != 0;
}

// True when the check's cube component `a` of every double point of the box equals that of the
// point with the same component a and the others 0. The square's component b = a * a gets the
// product x * x and products with a factor y or z; the cube's component a gets x * (square b)
// and products with such factors. If each small part is at most 2^-56 of the large product it
// joins, no floating-point sum with it changes (half the spacing of doubles below a value v is
// at least v * 2^-54). The small part of the cube is rounded to the decimals up to three times
// before x * (square b) joins it; rounding at most doubles a magnitude, hence the factor 8.
bool axis_decides(const Box& box, int a) {
    const ProductComponents& lands = product_components();
    const unsigned square_component = lands[a][a];
    if (std::popcount(square_component) != 1)
        return false;
    const int b = std::countr_zero(square_component);
    if (lands[a][b] != (1u << a))
        return false;
    const double l = box.lo[a];
    const std::array<double, 3>& u = box.hi;
    // Covers the rounding of the products and sums bounded here.
    constexpr double grow = 1 + 0x1p-40;
    constexpr double negligible = 0x1p-56;
    std::array<double, 3> square{};
    double small_square = 0;
    for (int p = 0; p < 3; ++p) {
        for (int q = 0; q < 3; ++q) {
            const double product = u[p] * u[q] * grow;
            for (int m = 0; m < 3; ++m) {
                if (lands_in(lands[p][q], m))
                    square[m] += product;
            }
            if ((p != a || q != a) && lands_in(lands[p][q], b))
                small_square += product;
        }
    }
    const double large_square = l * l * (1 - 0x1p-50);
    if (!(l > 0 && small_square * grow <= negligible * large_square))
        return false;
    double small_cube = 0;
    for (int p = 0; p < 3; ++p) {
        for (int q = 0; q < 3; ++q) {
            if ((p != a || q != b) && lands_in(lands[p][q], a))
                small_cube += u[p] * square[q] * grow;
        }
    }
    // The large product, less what rounding to the decimals may take from it.
    const double large_cube = l * large_square * (1 - 0x1p-50) - math::power_of_ten(-round_factor);
    return 8 * small_cube * grow <= negligible * large_cube;
}

// The check's cube at the point whose component a is `x` (signed as in the octant), the others 0.
ComponentVector axis_cube(int a, int octant, double x) {
    std::array<double, 3> point{0, 0, 0};
    point[a] = (octant >> a & 1) != 0 ? -x : x;
    return cube_r3(point);
}

// True when some double magnitude in [low, high] on the axis of component a gives the target's
// component a. There the cube's magnitude is the rounded x * (x * x), which never decreases as
// x grows, so the first double that reaches the target's magnitude decides.
bool axis_component_reached(const ComponentVector& target, int a, int octant, double low,
                            double high) {
    const double wanted = target.mags[a];
    auto gives_target = [&](double x) {
        const ComponentVector cube = axis_cube(a, octant, x);
        return cube.mags[a] == wanted && cube.signs[a] == target.signs[a];
    };
    // Most targets are reached at the cube root itself.
    const double guess = math::cbrt(wanted);
    if (low <= guess && guess <= high && gives_target(guess))
        return true;
    auto reaches = [&](double x) { return axis_cube(a, octant, x).mags[a] >= wanted; };
    if (!reaches(high))
        return false;
    // Otherwise the first double that reaches is usually within a few of the cube root; when a
    // narrow bracket around it holds the change, the search starts there.
    const double below = guess * (1 - 0x1p-40);
    const double above = guess * (1 + 0x1p-40);
    if (low <= below && above <= high && !reaches(below) && reaches(above)) {
        low = below;
        high = above;
    }
    // Non-negative doubles are ordered as their bit patterns.
    auto lo = bits_as<std::uint64_t>(low);
    auto hi = bits_as<std::uint64_t>(high);
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (axis_cube(a, octant, bits_as<double>(mid)).mags[a] >= wanted)
            hi = mid;
        else
            lo = mid + 1;
    }
    return gives_target(bits_as<double>(lo));
}

// True when no double point of the box can pass the check for a reason the interval bounds miss:
// the box hugs the axis of a component that no double on it reaches.
bool axis_excluded(const Box& box, const ComponentVector& target,
                   const std::array<bool, 3>& unreached) {
    for (int a = 0; a < 3; ++a) {
        if (unreached[a] && axis_decides(box, a))
            return !axis_component_reached(target, a, box.octant, box.lo[a], box.hi[a]);
    }
    return false;
}

// Halves the box until `ruled_out` drops every part: true then. False as soon as a part left
// reaches `resolution` or the boxes looked at use up `budget`.
template <class RuledOut>
bool refines_away(const Box& start, const RuledOut& ruled_out, double resolution, int& budget) {
    std::vector<Box> stack{start};
    while (!stack.empty()) {
        const Box box = stack.back();
        stack.pop_back();
        if (ruled_out(box))
            continue;
        if (width(box) <= resolution || --budget < 0)
            return false;
        const auto [low, high] = halves(box);
        stack.push_back(high);
        stack.push_back(low);
    }
    return true;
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
    region.bound = math::cbrt(4 * (largest + tolerance) / 3) * (1 + 1e-9);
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
    // Axes whose component no double on them gives: boxes hugging them are refined further.
    std::array<bool, 3> unreached{};
    bool any_unreached = false;
    for (int a = 0; a < 3; ++a) {
        const int octant = target.signs[a] == Sign::down ? 1 << a : 0;
        unreached[a] =
            target.mags[a] != 0 && !axis_component_reached(target, a, octant, 0, region.bound);
        any_unreached = any_unreached || unreached[a];
    }
    if (any_unreached) {
        int budget = refinement_budget;
        std::erase_if(level, [&](const Box& start) {
            const auto ruled_out = [&](const Box& box) {
                return excluded(cubes[box.octant], box_powers(box), tolerances) ||
                       axis_excluded(box, target, unreached);
            };
            return refines_away(start, ruled_out, axis_resolution * region.bound, budget);
        });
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
    int budget = pattern_budget;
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
        // Named references: clang 14 cannot capture structured bindings in a lambda.
        const MagnitudeSystem& cube = system->first;
        const MagnitudeSystem& pattern_equations = system->second;
        const auto ruled_out = [&](const Box& box) {
            const BoxPowers p = box_powers(box);
            return excluded(pattern_equations, p, solution_tolerances) ||
                   excluded(cube, p, cube_tolerances);
        };
        if (!refines_away(start, ruled_out, pattern_resolution * region.bound, budget))
            return true;
    }
    return false;
}

std::optional<std::vector<solvers::ComplexTriple>> solve_pattern(
    const solvers::PolynomialSystem& equations, const solvers::RealSolutionRank& rank,
    Deadline deadline) {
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

CubeRootSearch search_cube_root(const ComponentVector& target,
                                Deadline deadline, double max_wait,
                                const PatternSolve& solve) {
    using Clock = std::chrono::steady_clock;
    // Real solutions that pass the check are listed first, so the first solution of a pattern
    // passes whenever any of its real solutions does.
    const solvers::RealSolutionRank rank = [&target](const solvers::RealTriple& v) {
        return passes_check(v, target) ? 0 : 1;
    };
    const auto pattern_limit =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(max_wait));
    const PassingRegion region = passing_region(target);
    CubeRootSearch search;
    for (int pattern = 0; pattern < 64; ++pattern) {
        if (!may_pass(region, pattern, target))
            continue;
        const Clock::time_point now = Clock::now();
        const Deadline pattern_deadline =
            deadline.at() - now > pattern_limit ? deadline.sooner(now + pattern_limit) : deadline;
        const auto solutions = solve(root3_equations(pattern, target), rank, pattern_deadline);
        if (!solutions) {
            if (deadline.passed()) {
                search.timed_out = true;
                return search;
            }
            continue;  // this pattern took too long: the next one may not
        }
        if (solutions->empty() || !is_real(solutions->front()))
            continue;
        const auto& first = solutions->front();
        const std::array<double, 3> candidate = {first[0].real(), first[1].real(), first[2].real()};
        if (passes_check(candidate, target)) {
            search.root = candidate;
            search.pattern = pattern;
            return search;
        }
    }
    return search;
}

std::array<bool, 3> received_components(const std::vector<Term>& expression) {
    std::array<bool, 3> received{false, false, false};
    for (const Term& term : expression) {
        if (!term.is_counter() && term.component < 3)
            received[term.component] = true;
    }
    return received;
}

Answer cube_root(const ComponentVector& target, const std::array<bool, 3>& received,
                 Deadline deadline) {
    Answer answer;
    const CubeRootSearch search = search_cube_root(target, deadline);
    if (search.timed_out) {
        answer.timed_out = true;
        return answer;
    }
    if (!search.root) {
        answer.shown.push_back(
            shown_line({"\nA solution has not been found, try a different rough estimate"}));
        answer.not_found = RefusalCode::no_root;
        return answer;
    }
    const auto texts = root3_equation_texts(search.pattern, target, received);
    answer.shown.push_back(shown_line({"Equations", texts[0], texts[1], texts[2]}));
    ComponentVector& root = answer.result;
    for (int c = 0; c < 3; ++c) {
        root.signs[c] = sign_of((*search.root)[c]);
        root.mags[c] = round_to_factor(round_to_factor(std::fabs((*search.root)[c])));
    }
    root.signs[3] = Sign::up;
    answer.shown.push_back(show_vector(root, 3));
    return answer;
}

}  // namespace tolmark
