// The elementary functions the engine computes with, carried by the project itself so that
// every build gives the same bits: the C libraries round sin, cos, pow, cbrt, atan2 and hypot
// each in their own way, by an ulp, and the page's engine in WebAssembly (musl) must answer
// exactly as the native editions (glibc) do. These are musl's implementations (FreeBSD's
// msun and Arm's optimized routines), in plain IEEE double arithmetic, compiled without
// contracting a * b + c into a fused multiply-add; sqrt is correctly rounded everywhere and
// stays std::sqrt.
#pragma once

#include <complex>

namespace tolmark::math {

double sin(double x);
double cos(double x);
double atan2(double y, double x);
double hypot(double x, double y);
double cbrt(double x);
double pow(double x, double y);

// The cube root nearest the exact one (exact cubes give their root: 27 gives 3).
double exact_cbrt(double x);

// 10^n for an integer n, correctly rounded where |n| <= 22.
double power_of_ten(int n);

// std::abs, std::arg and std::polar of std::complex<double>, with the functions above.
inline double modulus(std::complex<double> z) {
    return hypot(z.real(), z.imag());
}
inline double argument(std::complex<double> z) {
    return atan2(z.imag(), z.real());
}
inline std::complex<double> polar(double radius, double angle) {
    return {radius * cos(angle), radius * sin(angle)};
}

}  // namespace tolmark::math
