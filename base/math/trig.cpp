/*
 * Computes sine, cosine, arc tangent, exponential and logarithm from coefficient tables built at
 * compile time, and derives the other functions from these. Tangent goes through B_SinCos,
 * B_ArcCos through B_ArcTan2, and B_Pow through B_Log and B_Exp, so a change to one of those also
 * moves the results built on it. Except for the exponential, the tables are in powers of x
 * squared, and odd functions multiply by x afterwards.
 */
#include "base/math/trig.h"

#include <array>
#include <cmath>

#include "base/math/scalar.h"

// Only operations that IEEE 754 rounds exactly are used here. Each function narrows its argument to a short interval
// and sums a power series there, to well beyond the precision of a float.

namespace {

constexpr double kHalfPi = kPiDouble / 2;
constexpr double kLogOfTwo = 0.69314718055994530942;

constexpr double InverseFactorial(int n) { return n <= 1 ? 1 : InverseFactorial(n - 1) / n; }
constexpr double Alternating(int n) { return n % 2 ? -1 : 1; }

template <size_t Terms>
constexpr std::array<double, Terms> Series(double (*coefficient)(int)) {
    std::array<double, Terms> series{};
    for (size_t n = 0; n < Terms; ++n) series[n] = coefficient(static_cast<int>(n));
    return series;
}

constexpr auto kSineSeries = Series<7>([](int n) { return Alternating(n) * InverseFactorial(2 * n + 1); });
constexpr auto kCosineSeries = Series<8>([](int n) { return Alternating(n) * InverseFactorial(2 * n); });
constexpr auto kArcTanSeries = Series<16>([](int n) { return Alternating(n) / (2 * n + 1); });
constexpr auto kExpSeries = Series<13>(InverseFactorial);
constexpr auto kLogSeries = Series<15>([](int n) { return 2.0 / (2 * n + 1); });

template <size_t Terms>
double Evaluate(const std::array<double, Terms>& series, double x) {
    double sum = series[Terms - 1];
    // Horner's scheme, from the highest coefficient down: three terms give (c2 * x + c1) * x + c0.
    for (size_t n = Terms - 1; n-- > 0;) sum = sum * x + series[n];
    return sum;
}

/// For a tangent in 0..1.
double ArcTanOfUnit(double tangent) {
    constexpr double kTanOfEighthPi = 0.41421356237309505;
    const bool shifted = tangent > kTanOfEighthPi;
    // Uses arctan t = pi/4 + arctan((t - 1) / (t + 1)), which keeps x within about 0.414 of zero,
    // where the series converges quickly. A tangent of 1 gives x = 0 and so pi/4.
    const double x = shifted ? (tangent - 1) / (tangent + 1) : tangent;
    return (shifted ? kHalfPi / 2 : 0) + x * Evaluate(kArcTanSeries, x * x);
}

// The factored form of 1 - leg * leg keeps its precision when the leg is close to 1 or -1.
double OtherLeg(double leg) { return std::sqrt((1 - leg) * (1 + leg)); }

}  // namespace

SineCosine B_SinCos(double angle) {
    constexpr double kLargestDirectAngle = 1e6;
    // The negated test also catches NaN, which like infinity is taken as 0. Reducing large angles
    // keeps the cast to int below in range.
    if (!(std::abs(angle) < kLargestDirectAngle)) angle = std::isfinite(angle) ? std::fmod(angle, 2 * kPiDouble) : 0;

    // The nearest quarter turn, which leaves x within about pi/4 of zero. An angle of 3 gives 2
    // turns and x = -0.1416, and case 2 then negates both results.
    const int quarterTurns = static_cast<int>(angle / kHalfPi + (angle < 0 ? -0.5 : 0.5));
    const double x = angle - quarterTurns * kHalfPi;
    const auto sine = static_cast<float>(x * Evaluate(kSineSeries, x * x));
    const auto cosine = static_cast<float>(Evaluate(kCosineSeries, x * x));
    // The mask also holds for negative turns: -1 & 3 is 3.
    switch (quarterTurns & 3) {
        case 0: return {sine, cosine};
        case 1: return {cosine, -sine};
        case 2: return {-sine, -cosine};
        default: return {-cosine, sine};
    }
}

float B_Sin(double angle) { return B_SinCos(angle).sine; }

float B_Cos(double angle) { return B_SinCos(angle).cosine; }

float B_Tan(double angle) {
    const auto [sine, cosine] = B_SinCos(angle);
    return sine / cosine;
}

double B_ArcTan2(double y, double x) {
    const double rise = std::abs(y);
    const double run = std::abs(x);
    if (rise == 0 && run == 0) return 0;
    // Dividing the smaller by the larger keeps the tangent in 0..1. For y = 1, x = -1 this gives
    // pi/4, and the reflection below makes it 3 pi/4.
    double angle = rise <= run ? ArcTanOfUnit(rise / run) : kHalfPi - ArcTanOfUnit(run / rise);
    if (x < 0) angle = kPiDouble - angle;
    return y < 0 ? -angle : angle;
}

float B_ArcCos(float cosine) {
    const double limited = B_ClampFloat(-1, 1, cosine);
    return static_cast<float>(B_ArcTan2(OtherLeg(limited), limited));
}

double B_Exp(double exponent) {
    constexpr double kLargestExponent = 709;
    if (!(exponent > -kLargestExponent)) return 0;
    if (exponent > kLargestExponent) return HUGE_VAL;
    // Splits e^x into 2^doublings * e^rest, with the rest at most about 0.35 either way. An
    // exponent of 1 gives one doubling and a rest of 0.307.
    const int doublings = static_cast<int>(exponent / kLogOfTwo + (exponent < 0 ? -0.5 : 0.5));
    return std::ldexp(Evaluate(kExpSeries, exponent - doublings * kLogOfTwo), doublings);
}

double B_Log(double value) {
    // Minus infinity for zero lets B_Pow give 0 for a zero base with a positive exponent.
    if (!(value > 0)) return -HUGE_VAL;
    int doublings = 0;
    // frexp yields 0.5 up to 1. Doubling that to 1 up to 2 keeps x below 1/3, and is why one
    // doubling is taken off again: 8 gives mantissa 1 and 4 - 1 = 3 doublings.
    const double mantissa = std::frexp(value, &doublings) * 2;
    const double x = (mantissa - 1) / (mantissa + 1);
    return (doublings - 1) * kLogOfTwo + x * Evaluate(kLogSeries, x * x);
}

// The zero exponent is handled first, because zero times the infinite logarithm of a zero base
// would be NaN.
double B_Pow(double base, double exponent) { return exponent == 0 ? 1 : B_Exp(exponent * B_Log(base)); }
