#include "engine/core/portable_math.hpp"

#include <cmath>
#include <limits>

namespace engine::portable {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTwoOverPi = 0.636619772367581343076;
// pi/2 in three parts, the first two with their low bits clear, so that n * part is exact for the n
// of any angle the game meets: the reduction loses nothing to rounding.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;

// Taylor series to the term below double's precision for |r| <= pi/4.
double SinKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * r2 - 1.0 / 1307674368000.0;  // 1/15!
    p = p * r2 + 1.0 / 6227020800.0;     // 1/13!
    p = p * r2 - 1.0 / 39916800.0;       // 1/11!
    p = p * r2 + 1.0 / 362880.0;         // 1/9!
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    return r + r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 6402373705728000.0;  // 1/18!
    p = p * r2 - 1.0 / 20922789888000.0;  // 1/16!
    p = p * r2 + 1.0 / 87178291200.0;     // 1/14!
    p = p * r2 - 1.0 / 479001600.0;       // 1/12!
    p = p * r2 + 1.0 / 3628800.0;         // 1/10!
    p = p * r2 - 1.0 / 40320.0;
    p = p * r2 + 1.0 / 720.0;
    p = p * r2 - 1.0 / 24.0;
    p = p * r2 + 0.5;
    return 1.0 - r2 * p;
}

// x = n * pi/2 + r with |r| <= pi/4; the quadrant n modulo 4.
int Reduce(double x, double& r) {
    const double n = std::floor(x * kTwoOverPi + 0.5);
    r = ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    return static_cast<int>(std::fmod(n, 4.0) + (n < 0 ? 4.0 : 0.0)) & 3;
}

void SinCosDouble(double x, double& s, double& c) {
    if (!std::isfinite(x)) {
        s = c = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double r = 0.0;
    const int q = Reduce(x, r);
    const double sr = SinKernel(r), cr = CosKernel(r);
    switch (q) {
        case 0: s = sr, c = cr; break;
        case 1: s = cr, c = -sr; break;
        case 2: s = -sr, c = -cr; break;
        default: s = -cr, c = sr; break;
    }
}

// atan for t >= 0: halved twice towards 0 (atan(t) = 2 atan(t / (1 + sqrt(1 + t^2)))) after folding
// t > 1 onto 1/t, then its series.
double AtanPositive(double t) {
    bool inverted = false;
    if (t > 1.0) {
        t = 1.0 / t;
        inverted = true;
    }
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));  // now t <= tan(pi/16) < 0.2
    const double t2 = t * t;
    double p = 0.0;
    for (int k = 23; k >= 1; k -= 2) p = 1.0 / k - t2 * p;
    double a = 4.0 * t * p;
    return inverted ? kHalfPi - a : a;
}

double Atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    if (y == 0.0) return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
    if (x == 0.0) return std::copysign(kHalfPi, y);
    if (std::isinf(x) || std::isinf(y)) {
        const double a = std::isinf(x) ? (std::isinf(y) ? kPi / 4.0 : 0.0) : kHalfPi;
        const double b = std::isinf(x) && std::signbit(x) ? kPi - a : a;
        return std::copysign(b, y);
    }
    const double a = AtanPositive(std::fabs(y) / std::fabs(x));
    const double b = std::signbit(x) ? kPi - a : a;
    return std::copysign(b, y);
}

}  // namespace

float Sin(float x) {
    if (x == 0.f) return x;  // the sign of a nought is kept
    double s = 0.0, c = 0.0;
    SinCosDouble(x, s, c);
    return static_cast<float>(s);
}

float Cos(float x) {
    double s = 0.0, c = 0.0;
    SinCosDouble(x, s, c);
    return static_cast<float>(c);
}

void SinCos(float x, float& sin, float& cos) {
    double s = 0.0, c = 0.0;
    SinCosDouble(x, s, c);
    sin = x == 0.f ? x : static_cast<float>(s);
    cos = static_cast<float>(c);
}

float Tan(float x) {
    double s = 0.0, c = 0.0;
    SinCosDouble(x, s, c);
    return static_cast<float>(s / c);
}

float Atan2(float y, float x) { return static_cast<float>(Atan2Double(y, x)); }

float Asin(float x) {
    const double d = x;
    if (!(std::fabs(d) <= 1.0)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(Atan2Double(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
    const double d = x;
    if (!(std::fabs(d) <= 1.0)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(Atan2Double(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

}  // namespace engine::portable
