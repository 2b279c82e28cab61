/*
 * Checks the portable math functions by their distance from an extended-precision reference, by
 * equality with stored doubles, and by their results at zeros, infinities, NaN and the ends of the
 * range. The reference values are long double and pass through ulps(), so the first test gives a
 * tolerance with each case; the other tests compare without one. The tests share just the
 * constants and the helper, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "math/portable_math.h"

using namespace tolmark;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = std::numbers::pi;

// The distance from the exact value, in units in the last place of the double nearest it.
double ulps(double got, long double exact) {
    const double nearest = static_cast<double>(exact);
    // The gap from |nearest| up to the next double, 2^-52 when the exact value is 1. Taking the
    // absolute value first makes the step lead away from zero for negative values too, and at 0
    // the gap is the smallest subnormal, not 0.
    const double ulp = std::nextafter(std::fabs(nearest), inf) - std::fabs(nearest);
    // got is promoted to long double, so the digits of exact that a double cannot hold still
    // count: a correctly rounded result can score up to 0.5. A NaN result stays NaN and fails the
    // comparison with the limit.
    return static_cast<double>(std::fabs(got - exact) / ulp);
}

struct Accuracy {
    const char* name;
    double got;
    long double exact;  // from the C library in extended precision
    double within;      // ulps
};

TEST(PortableMath, AgreesWithExtendedPrecision) {
    const double degree = pi / 180;
    const double subnormal = 3e-310;
    // Both sides of a case get the same double argument, so rounding in 58 * degree is not charged
    // to sin. The hypot extremes have squares outside the range but results inside it: 1e308 twice
    // gives about 1.41e308, and 3e-320 with 4e-320 gives about 5e-320.
    const Accuracy cases[] = {
        {"sin 58 degrees", math::sin(58 * degree), sinl(58 * degree), 1},
        {"sin near pi", math::sin(3.141592653589793), sinl(3.141592653589793), 1},
        {"sin near 3 pi / 2 (cancellation)", math::sin(4.71238898038469), sinl(4.71238898038469), 1},
        {"sin 1e22 (Payne-Hanek)", math::sin(1e22), sinl(1e22), 1},
        {"cos 41 degrees", math::cos(41 * degree), cosl(41 * degree), 1},
        {"cos near pi / 2", math::cos(1.5707963267948966), cosl(1.5707963267948966), 1},
        {"cos 1e300", math::cos(1e300), cosl(1e300), 1},
        {"cos -1e6", math::cos(-1e6), cosl(-1e6), 1},
        {"atan2 second quadrant", math::atan2(3, -2), atan2l(3, -2), 2},
        {"atan2 third quadrant", math::atan2(-1e-5, -7), atan2l(-1e-5, -7), 2},
        {"atan2 tiny ratio", math::atan2(1e-300, 1e10), atan2l(1e-300, 1e10), 2},
        {"hypot", math::hypot(1 / 7., 5 / 3.), hypotl(1 / 7., 5 / 3.), 1},
        {"hypot without overflow", math::hypot(1e308, 1e308), hypotl(1e308, 1e308), 1},
        {"hypot without underflow", math::hypot(3e-320, 4e-320), hypotl(3e-320, 4e-320), 1},
        {"cbrt 2", math::cbrt(2), cbrtl(2), 1},
        {"cbrt of a subnormal", math::cbrt(-subnormal), cbrtl(-subnormal), 1},
        {"exact_cbrt 2", math::exact_cbrt(2), cbrtl(2), 0.5},
        {"exact_cbrt 5e300", math::exact_cbrt(5e300), cbrtl(5e300), 0.5},
        {"exact_cbrt of a subnormal", math::exact_cbrt(subnormal), cbrtl(subnormal), 0.5},
        {"pow fourth root", math::pow(187, 1.0 / 4), powl(187, 1.0L * (1.0 / 4)), 1},
        {"pow fifth root of a subnormal", math::pow(subnormal, 0.2), powl(subnormal, 0.2), 1},
        {"pow odd power of a negative value", math::pow(-1.5, 7), powl(-1.5, 7), 1},
        {"power_of_ten -5", math::power_of_ten(-5), 1e-5L, 0.5},
        {"power_of_ten -22", math::power_of_ten(-22), 1e-22L, 0.5},
        {"power_of_ten 30", math::power_of_ten(30), 1e30L, 1},
    };
    for (const Accuracy& c : cases)
        EXPECT_LE(ulps(c.got, c.exact), c.within) << c.name;
}

// The same bits in every build: values where the C libraries disagree with each other by an
// ulp. A compiler that fuses a * b + c, or a function taken from the C library, changes them.
TEST(PortableMath, GivesTheSameBitsEverywhere) {
    const double degree = pi / 180;
    const struct {
        const char* name;
        double got;
        double expected;
    } cases[] = {
        {"sin 58 degrees", math::sin(58 * degree), 0x1.b2335c2cda946p-1},
        {"sin 123 degrees", math::sin(123 * degree), 0x1.ad663a8ae2fdcp-1},
        {"sin 1e300", math::sin(1e300), -0x1.a2c16b010e385p-1},
        {"cos 41 degrees", math::cos(41 * degree), 0x1.82694b4a11c37p-1},
        {"cos 1e22", math::cos(1e22), 0x1.0be2cef01c8f4p-1},
        {"pow(187, 1/4)", math::pow(187, 1.0 / 4), 0x1.d9563fbb05764p+1},
        {"atan2(3, -2)", math::atan2(3, -2), 0x1.145385fa3af72p+1},
        {"hypot(1/7, 5/3)", math::hypot(1 / 7., 5 / 3.), 0x1.ac3b2c5728c6ap+0},
        {"cbrt 5", math::cbrt(5), 0x1.b5c0fbcfec4d4p+0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

// A 17-bit root has a square of at most 34 bits and a cube of at most 51, within the 53 bits of a
// double, so the products below are exact and equality can be demanded.
TEST(PortableMath, ExactCubeRootsAreExact) {
    // Roots of at most 17 bits, whose cubes are doubles; the last two cubes are far from 1
    // (scaled on the way), the very last one subnormal.
    for (const double root :
         {3.0, -2.0, 0.25, 15.0, 123456.0, 0x1.ffffp+300, 0x1.ffffp-120, -0x1.8p-340, 0x1.8p-355})
        EXPECT_EQ(math::exact_cbrt(root * root * root), root) << root;
}

TEST(PortableMath, PowersOfTenAreTheNearestDoubles) {
    const double literals[] = {1e-22, 1e-17, 1e-10, 1e-5, 1e-1, 1, 1e5, 1e15, 1e22};
    // Runs parallel to literals; the loop bound of 9 has to change with both arrays.
    const int exponents[] = {-22, -17, -10, -5, -1, 0, 5, 15, 22};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(math::power_of_ten(exponents[i]), literals[i]) << exponents[i];
}

TEST(PortableMath, SpecialValues) {
    EXPECT_TRUE(std::isnan(math::sin(inf)));
    EXPECT_TRUE(std::isnan(math::cos(-inf)));
    EXPECT_TRUE(std::isnan(math::sin(nan)));
    // Needs signbit because -0.0 == 0.0 would let a lost sign pass.
    EXPECT_TRUE(std::signbit(math::sin(-0.0)));
    EXPECT_EQ(math::cos(0.0), 1.0);
    EXPECT_EQ(math::atan2(0.0, -1.0), pi);
    EXPECT_EQ(math::atan2(-0.0, -1.0), -pi);
    EXPECT_EQ(math::atan2(1.0, 0.0), pi / 2);
    EXPECT_EQ(math::atan2(inf, -inf), 3 * pi / 4);
    EXPECT_EQ(math::hypot(inf, nan), inf);
    EXPECT_EQ(math::hypot(-3, 4), 5);
    EXPECT_TRUE(std::signbit(math::cbrt(-0.0)));
    EXPECT_EQ(math::exact_cbrt(-inf), -inf);
    EXPECT_EQ(math::pow(0.0, -1.0), inf);
    EXPECT_EQ(math::pow(-0.0, -3.0), -inf);
    EXPECT_EQ(math::pow(-2.0, 3.0), -8.0);
    // The double 1.0 / 3 is not an integer, so a negative base has no real power here, although -8
    // has a real cube root.
    EXPECT_TRUE(std::isnan(math::pow(-8.0, 1.0 / 3)));
    EXPECT_EQ(math::pow(nan, 0.0), 1.0);
    EXPECT_EQ(math::pow(1.0, nan), 1.0);
    EXPECT_EQ(math::pow(2.0, 1024.0), inf);
    // 2^-1075 lies halfway between 0 and the smallest subnormal, and the tie goes to the even
    // neighbour, 0.
    EXPECT_EQ(math::pow(2.0, -1075.0), 0.0);
    EXPECT_EQ(math::pow(2.0, -1074.0), 0x1p-1074);
    EXPECT_EQ(math::pow(0x1p-1074, 0.5), 0x1p-537);
    EXPECT_EQ(math::modulus({-3, 4}), 5);
    EXPECT_EQ(math::argument({-1, 0}), pi);
    const std::complex<double> w = math::polar(2, pi / 2);
    // pi / 2 is itself rounded, so its cosine is about 6e-17 and the real part must keep that
    // small value instead of becoming 0.
    EXPECT_EQ(w.real(), 2 * math::cos(pi / 2));
    EXPECT_EQ(w.imag(), 2);
}

}  // namespace
