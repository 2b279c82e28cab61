#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tolmark/request.h"
#include "solvers/polynomial_system.h"
#include "tolmark/component_vector.h"

namespace tolmark {

// Which of the components 0 to 2 received a term of the expression.
std::array<bool, 3> received_components(const std::vector<Term>& expression);

// R3, power 3: searches the 64 sign patterns for a cube root of `target`; shows the
// "Equations" line of the pattern that gave it and the root, or the not-found message. Gives
// up, timed out, once `deadline` passes.
Answer cube_root(const ComponentVector& target, const std::array<bool, 3>& received,
                 Deadline deadline);

// The three equation texts of one sign pattern (0 to 63) for the target; `received` tells which
// components of the target received a term of the expression (others are written "0").
std::array<std::string, 3> root3_equation_texts(int pattern, const ComponentVector& target,
                                                const std::array<bool, 3>& received);

// The same equations as polynomials, from the same pattern description.
solvers::PolynomialSystem root3_equations(int pattern, const ComponentVector& target);

// The cube of a value (x, y, z) as the check takes it: the value times its square with the R3
// product table, the magnitudes rounded to `round_factor` decimals after each group of three
// products.
ComponentVector cube_r3(const std::array<double, 3>& value);

// Compares the candidate's cube with the target: true when every magnitude and sign of
// components 0 to 2 matches.
bool passes_check(const std::array<double, 3>& candidate, const ComponentVector& target);

// Where the magnitudes of a candidate that passes the check can lie, per sign octant; built
// once per request.
struct PassingRegion {
    // False when nothing can be ruled out (a target too large for the bounds).
    bool bounded = false;
    // Largest magnitude of a passing candidate's components.
    double bound = 0;
    // A box of magnitudes in one octant (bit k set: component k negative).
    struct Box {
        std::array<double, 3> lo;
        std::array<double, 3> hi;
        int octant = 0;
    };
    std::vector<Box> boxes;
};
PassingRegion passing_region(const ComponentVector& target);

// False only when no real solution of the pattern's equations can pass the check; true when
// one may.
bool may_pass(const PassingRegion& region, int pattern, const ComponentVector& target);

// Solves one pattern's equations before the deadline, real solutions listed by `rank`; nothing
// when abandoned.
using PatternSolve = std::function<std::optional<std::vector<solvers::ComplexTriple>>(
    const solvers::PolynomialSystem&, const solvers::RealSolutionRank&,
    Deadline)>;

// The polynomial-system solver as a PatternSolve.
std::optional<std::vector<solvers::ComplexTriple>> solve_pattern(
    const solvers::PolynomialSystem& equations, const solvers::RealSolutionRank& rank,
    Deadline deadline);

// The outcome of the pattern search: the first verified candidate and its pattern, or none;
// or timed out.
struct CubeRootSearch {
    std::optional<std::array<double, 3>> root;
    int pattern = -1;
    bool timed_out = false;
};

// The pattern search. Each pattern's solve runs under `max_wait` seconds (then the next
// pattern is tried) and the whole search until `deadline`; `solve` stands in for the solver
// (tests inject slow ones). A pattern that `may_pass` rules out is not solved.
CubeRootSearch search_cube_root(
    const ComponentVector& target,
    Deadline deadline = Deadline::max(),
    double max_wait = 10.0, const PatternSolve& solve = solve_pattern);

}  // namespace tolmark
