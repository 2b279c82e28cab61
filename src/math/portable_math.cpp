// sin, cos, atan2, hypot and cbrt as musl has them, kept close to the original C for
// comparison. From FreeBSD's msun (e_rem_pio2.c, k_rem_pio2.c, k_sin.c, k_cos.c, s_sin.c,
// s_cos.c, s_atan.c, e_atan2.c, s_cbrt.c) and musl (hypot.c):
//
//   Copyright (C) 1993, 2004 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunSoft, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely granted,
//   provided that this notice is preserved.
//   Optimized by Bruce D. Evans.
//
//   musl: Copyright (c) 2005-2020 Rich Felker, et al. MIT licence: see portable_pow.cpp.
#include "math/portable_math.h"
#include "math/bits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tolmark::math {

namespace {

using detail::bits_of;
using detail::from_bits;

uint32_t high_word(double x) {
    return static_cast<uint32_t>(bits_of(x) >> 32);
}
uint32_t low_word(double x) {
    return static_cast<uint32_t>(bits_of(x));
}

// --- argument reduction: x = n pi/2 + y[0] + y[1], |y| <= pi/4 ------------------------------

// 24 bits of 2/pi each, enough for any double.
constexpr int32_t two_over_pi[] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163,
    0xABDEBB, 0xC561B7, 0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129,
    0xA73EE8, 0x8235F5, 0x2EBB44, 0x84E99C, 0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C,
    0x845F8B, 0xBDF928, 0x3B1FF8, 0x97FFDE, 0x05980F, 0xEF2F11, 0x8B5A0A, 0x6D1F6D, 0x367ECF,
    0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D, 0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7, 0x8A5292,
    0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B, 0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3,
    0x91615E, 0xE61B08, 0x659985, 0x5F14A0, 0x68408D, 0xFFD880, 0x4D7327, 0x310606, 0x1556CA,
    0x73A8C9, 0x60E27B, 0xC08C6B,
};

constexpr double pi_over_2_parts[] = {
    1.57079625129699707031e+00, 7.54978941586159635335e-08, 5.39030252995776476554e-15,
    3.28200341580791294123e-22, 1.27065575308067607349e-29, 1.22933308981111328932e-36,
    2.73370053816464559624e-44, 2.16741683877804819444e-51,
};

// Payne and Hanek's reduction (k_rem_pio2.c) for double precision: x is the 24-bit pieces of
// the argument, e0 the exponent of the first; returns n mod 8.
int rem_pio2_large(const double* x, double* y, int e0, int nx) {
    constexpr int jk = 4;  // init_jk[1]: double precision
    constexpr int jp = jk;
    int32_t jz, jx, jv, carry, n, iq[20] = {}, i, j, k, m, q0, ih;
    double z, fw, f[20] = {}, fq[20] = {}, q[20] = {};

    jx = nx - 1;
    jv = (e0 - 3) / 24;
    if (jv < 0)
        jv = 0;
    q0 = e0 - 24 * (jv + 1);

    j = jv - jx;
    m = jx + jk;
    for (i = 0; i <= m; i++, j++)
        f[i] = j < 0 ? 0.0 : static_cast<double>(two_over_pi[j]);

    for (i = 0; i <= jk; i++) {
        for (j = 0, fw = 0.0; j <= jx; j++)
            fw += x[j] * f[jx + i - j];
        q[i] = fw;
    }

    jz = jk;
    for (;;) {
        // Distill q[] into iq[] reversingly.
        for (i = 0, j = jz, z = q[jz]; j > 0; i++, j--) {
            fw = static_cast<double>(static_cast<int32_t>(0x1p-24 * z));
            iq[i] = static_cast<int32_t>(z - 0x1p24 * fw);
            z = q[j - 1] + fw;
        }

        z = std::scalbn(z, q0);
        z -= 8.0 * std::floor(z * 0.125);
        n = static_cast<int32_t>(z);
        z -= static_cast<double>(n);
        ih = 0;
        if (q0 > 0) {
            i = iq[jz - 1] >> (24 - q0);
            n += i;
            iq[jz - 1] -= i << (24 - q0);
            ih = iq[jz - 1] >> (23 - q0);
        } else if (q0 == 0) {
            ih = iq[jz - 1] >> 23;
        } else if (z >= 0.5) {
            ih = 2;
        }

        if (ih > 0) {  // q > 0.5: compute 1 - q
            n += 1;
            carry = 0;
            for (i = 0; i < jz; i++) {
                j = iq[i];
                if (carry == 0) {
                    if (j != 0) {
                        carry = 1;
                        iq[i] = 0x1000000 - j;
                    }
                } else {
                    iq[i] = 0xffffff - j;
                }
            }
            if (q0 == 1)
                iq[jz - 1] &= 0x7fffff;
            else if (q0 == 2)
                iq[jz - 1] &= 0x3fffff;
            if (ih == 2) {
                z = 1.0 - z;
                if (carry != 0)
                    z -= std::scalbn(1.0, q0);
            }
        }

        // More terms of 2/pi are needed when everything cancelled.
        if (z != 0.0)
            break;
        j = 0;
        for (i = jz - 1; i >= jk; i--)
            j |= iq[i];
        if (j != 0)
            break;
        for (k = 1; iq[jk - k] == 0; k++) {
        }
        for (i = jz + 1; i <= jz + k; i++) {
            f[jx + i] = static_cast<double>(two_over_pi[jv + i]);
            for (j = 0, fw = 0.0; j <= jx; j++)
                fw += x[j] * f[jx + i - j];
            q[i] = fw;
        }
        jz += k;
    }

    if (z == 0.0) {  // chop off zero terms
        jz -= 1;
        q0 -= 24;
        while (iq[jz] == 0) {
            jz--;
            q0 -= 24;
        }
    } else {  // break z into 24 bits if necessary
        z = std::scalbn(z, -q0);
        if (z >= 0x1p24) {
            fw = static_cast<double>(static_cast<int32_t>(0x1p-24 * z));
            iq[jz] = static_cast<int32_t>(z - 0x1p24 * fw);
            jz += 1;
            q0 += 24;
            iq[jz] = static_cast<int32_t>(fw);
        } else {
            iq[jz] = static_cast<int32_t>(z);
        }
    }

    fw = std::scalbn(1.0, q0);
    for (i = jz; i >= 0; i--) {
        q[i] = fw * static_cast<double>(iq[i]);
        fw *= 0x1p-24;
    }

    for (i = jz; i >= 0; i--) {
        for (fw = 0.0, k = 0; k <= jp && k <= jz - i; k++)
            fw += pi_over_2_parts[k] * q[i + k];
        fq[jz - i] = fw;
    }

    fw = 0.0;
    for (i = jz; i >= 0; i--)
        fw += fq[i];
    y[0] = ih == 0 ? fw : -fw;
    fw = fq[0] - fw;
    for (i = 1; i <= jz; i++)
        fw += fq[i];
    y[1] = ih == 0 ? fw : -fw;
    return n & 7;
}

// e_rem_pio2.c; the caller handles |x| <= pi/4.
int rem_pio2(double x, double* y) {
    constexpr double toint = 1.5 / 0x1p-52;
    constexpr double pio4 = 0x1.921fb54442d18p-1;
    constexpr double invpio2 = 6.36619772367581382433e-01;
    constexpr double pio2_1 = 1.57079632673412561417e+00;
    constexpr double pio2_1t = 6.07710050650619224932e-11;
    constexpr double pio2_2 = 6.07710050630396597660e-11;
    constexpr double pio2_2t = 2.02226624879595063154e-21;
    constexpr double pio2_3 = 2.02226624871116645580e-21;
    constexpr double pio2_3t = 8.47842766036889956997e-32;

    const bool negative = bits_of(x) >> 63;
    const uint32_t ix = high_word(x) & 0x7fffffff;
    double z;
    // Within 9 pi/4, away from multiples of pi/2: subtract k pi/2 in two pieces.
    const auto near = [&](int k) {
        const double s = negative ? -k : k;
        z = x - s * pio2_1;
        y[0] = z - s * pio2_1t;
        y[1] = (z - y[0]) - s * pio2_1t;
        return negative ? -k : k;
    };
    const bool near_multiple = (ix & 0xfffff) == 0x921fb || ix == 0x4012d97c || ix == 0x401921fb;
    if (ix <= 0x401c463b && !near_multiple) {
        if (ix <= 0x4002d97c)
            return near(1);
        if (ix <= 0x400f6a7a)
            return near(2);
        if (ix <= 0x4015fdbc)
            return near(3);
        return near(4);
    }
    if (ix < 0x413921fb) {  // |x| < 2^20 pi/2: Cody and Waite's reduction
        double fn = x * invpio2 + toint - toint;
        int n = static_cast<int32_t>(fn);
        double r = x - fn * pio2_1;
        double w = fn * pio2_1t;  // first round, good to 85 bits
        if (r - w < -pio4) {
            n--;
            fn--;
            r = x - fn * pio2_1;
            w = fn * pio2_1t;
        } else if (r - w > pio4) {
            n++;
            fn++;
            r = x - fn * pio2_1;
            w = fn * pio2_1t;
        }
        y[0] = r - w;
        const int ex = static_cast<int>(ix >> 20);
        int ey = static_cast<int>(bits_of(y[0]) >> 52 & 0x7ff);
        if (ex - ey > 16) {  // second round, good to 118 bits
            double t = r;
            w = fn * pio2_2;
            r = t - w;
            w = fn * pio2_2t - ((t - r) - w);
            y[0] = r - w;
            ey = static_cast<int>(bits_of(y[0]) >> 52 & 0x7ff);
            if (ex - ey > 49) {  // third round, good to 151 bits, covers all cases
                t = r;
                w = fn * pio2_3;
                r = t - w;
                w = fn * pio2_3t - ((t - r) - w);
                y[0] = r - w;
            }
        }
        y[1] = (r - y[0]) - w;
        return n;
    }
    if (ix >= 0x7ff00000) {  // inf or NaN
        y[0] = y[1] = x - x;
        return 0;
    }
    // z = scalbn(|x|, -ilogb(x) + 23), cut into 24-bit pieces.
    z = from_bits((bits_of(x) & (uint64_t(-1) >> 12)) | (uint64_t(0x3ff + 23) << 52));
    double tx[3], ty[2];
    int i = 0;
    for (; i < 2; i++) {
        tx[i] = static_cast<double>(static_cast<int32_t>(z));
        z = (z - tx[i]) * 0x1p24;
    }
    tx[i] = z;
    while (tx[i] == 0.0)
        i--;
    const int n = rem_pio2_large(tx, ty, static_cast<int>(ix >> 20) - (0x3ff + 23), i + 1);
    y[0] = negative ? -ty[0] : ty[0];
    y[1] = negative ? -ty[1] : ty[1];
    return negative ? -n : n;
}

// k_sin.c: sin(x + y) on [-pi/4, pi/4], y the tail of x (iy = 0: no tail).
double kernel_sin(double x, double y, int iy) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    if (iy == 0)
        return x + v * (S1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// k_cos.c: cos(x + y) on [-pi/4, pi/4].
double kernel_cos(double x, double y) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// s_atan.c
double atan(double x) {
    constexpr double atanhi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                 9.82793723247329054082e-01, 1.57079632679489655800e+00};
    constexpr double atanlo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                 1.39033110312309984516e-17, 6.12323399573676603587e-17};
    constexpr double aT[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02,
    };
    uint32_t ix = high_word(x);
    const uint32_t sign = ix >> 31;
    ix &= 0x7fffffff;
    if (ix >= 0x44100000) {  // |x| >= 2^66
        if (std::isnan(x))
            return x;
        const double z = atanhi[3] + 0x1p-120f;
        return sign ? -z : z;
    }
    int id;
    if (ix < 0x3fdc0000) {  // |x| < 0.4375
        if (ix < 0x3e400000)
            return x;
        id = -1;
    } else {
        x = std::fabs(x);
        if (ix < 0x3ff30000) {
            if (ix < 0x3fe60000) {
                id = 0;
                x = (2.0 * x - 1.0) / (2.0 + x);
            } else {
                id = 1;
                x = (x - 1.0) / (x + 1.0);
            }
        } else if (ix < 0x40038000) {
            id = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        } else {
            id = 3;
            x = -1.0 / x;
        }
    }
    double z = x * x;
    const double w = z * z;
    const double s1 =
        z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    if (id < 0)
        return x - x * (s1 + s2);
    z = atanhi[id] - (x * (s1 + s2) - atanlo[id] - x);
    return sign ? -z : z;
}

// hypot.c: x*x as an exact sum hi + lo.
void square(double& hi, double& lo, double x) {
    constexpr double split = 0x1p27 + 1;
    const double xc = x * split;
    const double xh = x - xc + xc;
    const double xl = x - xh;
    hi = x * x;
    lo = xh * xh - hi + 2 * xh * xl + xl * xl;
}

// x*y as an exact sum hi + lo (Dekker's product, without a fused multiply-add).
void product(double& hi, double& lo, double x, double y) {
    constexpr double split = 0x1p27 + 1;
    const double xc = x * split, yc = y * split;
    const double xh = x - xc + xc, yh = y - yc + yc;
    const double xl = x - xh, yl = y - yh;
    hi = x * y;
    lo = ((xh * yh - hi) + xh * yl + xl * yh) + xl * yl;
}

}  // namespace

// s_sin.c
double sin(double x) {
    const uint32_t ix = high_word(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {  // |x| ~< pi/4
        if (ix < 0x3e500000)  // |x| < 2^-26
            return x;
        return kernel_sin(x, 0.0, 0);
    }
    if (ix >= 0x7ff00000)
        return x - x;
    double y[2];
    switch (rem_pio2(x, y) & 3) {
    case 0:
        return kernel_sin(y[0], y[1], 1);
    case 1:
        return kernel_cos(y[0], y[1]);
    case 2:
        return -kernel_sin(y[0], y[1], 1);
    default:
        return -kernel_cos(y[0], y[1]);
    }
}

// s_cos.c
double cos(double x) {
    const uint32_t ix = high_word(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {
        if (ix < 0x3e46a09e)  // |x| < 2^-27 sqrt(2)
            return 1.0;
        return kernel_cos(x, 0);
    }
    if (ix >= 0x7ff00000)
        return x - x;
    double y[2];
    switch (rem_pio2(x, y) & 3) {
    case 0:
        return kernel_cos(y[0], y[1]);
    case 1:
        return -kernel_sin(y[0], y[1], 1);
    case 2:
        return -kernel_cos(y[0], y[1]);
    default:
        return kernel_sin(y[0], y[1], 1);
    }
}

// e_atan2.c
double atan2(double y, double x) {
    constexpr double pi = 3.1415926535897931160E+00;
    constexpr double pi_lo = 1.2246467991473531772E-16;
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    uint32_t ix = high_word(x), lx = low_word(x);
    uint32_t iy = high_word(y), ly = low_word(y);
    if (((ix - 0x3ff00000) | lx) == 0)  // x = 1.0
        return atan(y);
    const uint32_t m = ((iy >> 31) & 1) | ((ix >> 30) & 2);  // 2 sign(x) + sign(y)
    ix &= 0x7fffffff;
    iy &= 0x7fffffff;

    if ((iy | ly) == 0) {
        switch (m) {
        case 0:
        case 1:
            return y;
        case 2:
            return pi;
        default:
            return -pi;
        }
    }
    if ((ix | lx) == 0)
        return m & 1 ? -pi / 2 : pi / 2;
    if (ix == 0x7ff00000) {
        if (iy == 0x7ff00000) {
            switch (m) {
            case 0:
                return pi / 4;
            case 1:
                return -pi / 4;
            case 2:
                return 3 * pi / 4;
            default:
                return -3 * pi / 4;
            }
        }
        switch (m) {
        case 0:
            return 0.0;
        case 1:
            return -0.0;
        case 2:
            return pi;
        default:
            return -pi;
        }
    }
    if (ix + (64 << 20) < iy || iy == 0x7ff00000)  // |y/x| > 2^64
        return m & 1 ? -pi / 2 : pi / 2;
    double z;
    if ((m & 2) && iy + (64 << 20) < ix)  // |y/x| < 2^-64, x < 0
        z = 0;
    else
        z = atan(std::fabs(y / x));
    switch (m) {
    case 0:
        return z;
    case 1:
        return -z;
    case 2:
        return pi - (z - pi_lo);
    default:
        return (z - pi_lo) - pi;
    }
}

// hypot.c
double hypot(double x, double y) {
    uint64_t ux = bits_of(x) & (uint64_t(-1) >> 1);
    uint64_t uy = bits_of(y) & (uint64_t(-1) >> 1);
    if (ux < uy)
        std::swap(ux, uy);
    const int ex = static_cast<int>(ux >> 52);
    const int ey = static_cast<int>(uy >> 52);
    x = from_bits(ux);
    y = from_bits(uy);
    if (ey == 0x7ff)  // hypot(inf, nan) is inf
        return y;
    if (ex == 0x7ff || uy == 0)
        return x;
    if (ex - ey > 64)
        return x + y;
    // The sum of squares exactly enough, without overflow or underflow.
    double z = 1;
    if (ex > 0x3ff + 510) {
        z = 0x1p700;
        x *= 0x1p-700;
        y *= 0x1p-700;
    } else if (ey < 0x3ff - 450) {
        z = 0x1p-700;
        x *= 0x1p700;
        y *= 0x1p700;
    }
    double hx, lx, hy, ly;
    square(hx, lx, x);
    square(hy, ly, y);
    return z * std::sqrt(ly + lx + hy + hx);
}

// s_cbrt.c: within 0.667 ulps.
double cbrt(double x) {
    constexpr uint32_t B1 = 715094163;  // (1023 - 1023/3 - 0.03306235651) 2^20
    constexpr uint32_t B2 = 696219795;  // (1023 - 1023/3 - 54/3 - 0.03306235651) 2^20
    constexpr double P0 = 1.87595182427177009643, P1 = -1.88497979543377169875,
                     P2 = 1.621429720105354466140, P3 = -0.758397934778766047437,
                     P4 = 0.145996192886612446982;
    uint64_t u = bits_of(x);
    uint32_t hx = static_cast<uint32_t>(u >> 32) & 0x7fffffff;
    if (hx >= 0x7ff00000)
        return x + x;
    if (hx < 0x00100000) {  // zero or subnormal
        u = bits_of(x * 0x1p54);
        hx = static_cast<uint32_t>(u >> 32) & 0x7fffffff;
        if (hx == 0)
            return x;
        hx = hx / 3 + B2;
    } else {
        hx = hx / 3 + B1;
    }
    u &= uint64_t(1) << 63;
    u |= uint64_t(hx) << 32;
    double t = from_bits(u);
    // To 23 bits, then rounded away from zero to 23 bits, then one Newton step.
    double r = (t * t) * (t / x);
    t = t * ((P0 + r * (P1 + r * P2)) + ((r * r) * r) * (P3 + r * P4));
    t = from_bits((bits_of(t) + 0x80000000) & 0xffffffffc0000000ULL);
    const double s = t * t;
    r = x / s;
    const double w = t + t;
    r = (r - t) / (w + r);
    return t + t * r;
}

// cbrt's result, corrected by one Newton step whose residual r^3 - x is taken exactly enough
// in double-double arithmetic: what is left is a rounding of an error far below half an ulp,
// so exact cubes come out exact. Scaled by 2^900 to keep r^3 and its tail in range.
double exact_cbrt(double x) {
    const double m = std::fabs(x);
    if (!std::isfinite(x) || m == 0)
        return x;
    if (m < 0x1p-600)
        return exact_cbrt(x * 0x1p900) * 0x1p-300;
    if (m > 0x1p600)
        return exact_cbrt(x * 0x1p-900) * 0x1p300;
    const double r = cbrt(x);
    double p, e, q, f;
    product(p, e, r, r);  // r^2 = p + e
    product(q, f, r, p);  // r^3 = q + f + r e
    const double residual = ((q - x) + f) + r * e;  // q - x is exact (Sterbenz)
    return r - residual / (3 * p);
}

double power_of_ten(int n) {
    constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n >= 0 && n <= 22)
        return exact[n];
    if (n < 0 && n >= -22)
        return 1.0 / exact[-n];  // one correctly rounded division
    return pow(10.0, n);
}

}  // namespace tolmark::math
