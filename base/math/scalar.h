#pragma once

#include <bit>
#include <cstdint>

constexpr double kPiDouble = 3.14159265358979323846;
constexpr float kPi = static_cast<float>(kPiDouble);
constexpr float kRadiansPerDegree = static_cast<float>(kPiDouble / 180);
constexpr float kDegreesPerRadian = static_cast<float>(180 / kPiDouble);

// The compiler's own forms keep <cmath>, which is slow to compile, out of the headers that everything includes.
inline float B_Sqrt(float value) { return __builtin_sqrtf(value); }
/// 1 / sqrt(value) within 0.2% for a positive value, and 0 times a finite number for 0: a first guess taken from
/// the float's bits (halving the exponent), refined by one Newton step.
/// Its constants, which any form that works on several values at once must share to give the same bits.
struct QuickReciprocalSqrt {
    static constexpr uint32_t kGuessBase = 0x5f3759df;
    static constexpr float kNewtonThreeHalves = 1.5f;
    static constexpr float kNewtonHalf = 0.5f;
};
constexpr float B_QuickReciprocalSqrt(float value) {
    using Q = QuickReciprocalSqrt;
    const float guess = std::bit_cast<float>(Q::kGuessBase - (std::bit_cast<uint32_t>(value) >> 1));
    return guess * (Q::kNewtonThreeHalves - (Q::kNewtonHalf * value * guess) * guess);
}
constexpr float B_AbsFloat(float value) { return __builtin_fabsf(value); }
constexpr bool B_IsFinite(float value) { return __builtin_isfinite(value); }

template <typename Number>
constexpr Number Square(Number value) {
    return value * value;
}

constexpr float Lerp(float from, float to, float fraction) { return from + fraction * (to - from); }

/// Unlike std::clamp this is defined for any bounds, and a NaN gives the minimum.
constexpr float B_ClampFloat(float minimum, float maximum, float value) {
    if (!(value >= minimum)) return minimum;
    return value > maximum ? maximum : value;
}

/// Limits to -127..127, so that the result can be negated.
constexpr int8_t B_ClampSignedByte(int value) {
    return static_cast<int8_t>(value < -127 ? -127 : value > 127 ? 127 : value);
}

/// Truncates toward zero. Defined for every value: it saturates, and a NaN gives 0.
constexpr int32_t B_FloatToInt(double value) {
    if (value >= INT32_MAX) return INT32_MAX;
    if (value > INT32_MIN) return static_cast<int32_t>(value);
    return value < 0 ? INT32_MIN : 0;
}

/// Truncates into 0..255; a NaN gives 0.
constexpr uint8_t B_FloatToByte(float value) { return static_cast<uint8_t>(B_ClampFloat(0, 255, value)); }

/// The nearest whole number, with halves going to the even one.
inline float B_Round(float value) { return __builtin_rintf(value); }

/// Sums and differences that wrap around, for times and counters that someone else chooses.
constexpr int32_t B_WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t B_WrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

/// A sum that stops at the limits of the type.
constexpr int32_t B_SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

/// Whether `index` is one of 0 to `count` - 1.
constexpr bool B_InRange(int64_t index, int64_t count) { return index >= 0 && index < count; }

/// The next multiple of `alignment`, which is a power of two.
template <typename Integer>
constexpr Integer B_AlignUp(Integer value, unsigned alignment) {
    return (value + static_cast<Integer>(alignment - 1)) & ~static_cast<Integer>(alignment - 1);
}
