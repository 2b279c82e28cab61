// The quick engine's stand-ins for the numeric solvers, which it is built without: a request
// that comes to one is given up as a whole (nothing of it is answered) and left to the whole
// engine, whose answer is the same code's with the solvers in.

#include "solvers/linear_system.h"
#include "solvers/polynomial_system.h"
#include "solvers_left_out.h"

namespace tolmark::solvers {

LinearSolution solve_linear_system(int, const std::array<std::array<double, 4>, 4>&,
                                   const std::array<double, 4>&) {
    throw SolverLeftOut{};
}

PolynomialSystemResult solve_polynomial_system(const PolynomialSystem&, Deadline,
                                               const RealSolutionRank&) {
    throw SolverLeftOut{};
}

}  // namespace tolmark::solvers
