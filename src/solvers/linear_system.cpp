#include "solvers/linear_system.h"

#include <Eigen/Dense>
#include <cmath>

namespace tolmark::solvers {

namespace {

// The power of two that brings the largest magnitude of a non-zero block into [0.5, 1).
int scale_exponent(double largest) {
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

// A consistent rank-deficient system is solved to about machine precision by the truncated
// pseudo-inverse; an inconsistent one misses by a margin of the order of the right side.
constexpr double range_tolerance = 1e-10;

}  // namespace

LinearSolution solve_linear_system(int n, const std::array<std::array<double, 4>, 4>& coefficients,
                                   const std::array<double, 4>& right_side) {
    LinearSolution solution;
    if (n < 1 || n > 4)
        return solution;

    Eigen::MatrixXd a(n, n);
    Eigen::VectorXd b(n);
    for (int e = 0; e < n; ++e) {
        for (int u = 0; u < n; ++u)
            a(e, u) = coefficients[e][u];
        b(e) = right_side[e];
    }
    if (!a.allFinite() || !b.allFinite())
        return solution;

    const double a_largest = a.cwiseAbs().maxCoeff();
    const double b_largest = b.cwiseAbs().maxCoeff();
    if (a_largest == 0) {
        // Every value solves a zero system with a zero right side; none solves it otherwise.
        if (b_largest == 0)
            solution.kind = LinearSolutionKind::least_norm;
        return solution;
    }
    const int a_exponent = scale_exponent(a_largest);
    const int b_exponent = b_largest == 0 ? 0 : scale_exponent(b_largest);
    // Scaling by powers of two is exact.
    for (int e = 0; e < n; ++e) {
        for (int u = 0; u < n; ++u)
            a(e, u) = std::ldexp(a(e, u), -a_exponent);
        b(e) = std::ldexp(b(e), -b_exponent);
    }

    const Eigen::FullPivLU<Eigen::MatrixXd> lu(a);
    const int rank = static_cast<int>(lu.rank());
    Eigen::VectorXd x(n);
    if (rank == n) {
        x = lu.solve(b);
        solution.kind = LinearSolutionKind::unique;
    } else {
        // Least-norm solution: the pseudo-inverse truncated at the rank the LU found.
        const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
        x.setZero();
        for (int i = 0; i < rank; ++i) {
            const double sigma = svd.singularValues()(i);
            if (sigma == 0)
                break;
            x += svd.matrixV().col(i) * (svd.matrixU().col(i).dot(b) / sigma);
        }
        const double residual = (a * x - b).norm();
        const double scale = a.norm() * x.norm() + b.norm();
        if (!(residual <= range_tolerance * scale))
            return solution;
        solution.kind = LinearSolutionKind::least_norm;
    }

    for (int u = 0; u < n; ++u)
        solution.values[u] = std::ldexp(x(u), b_exponent - a_exponent);
    return solution;
}

}  // namespace tolmark::solvers
