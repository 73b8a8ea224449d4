/*
 * Fills lookup tables for periodic waves and for random lattice values, and evaluates them for the
 * batch that is open. A wave turns the batch's clock into a table position, then scales and shifts
 * the entry found there. Noise blends the values of neighbouring lattice points. Both init
 * functions must run first: until then the tables hold zeros, so a wave gives just its base.
 */
#include "renderer/common/tessellator/waves.h"

#include <cmath>

#include "base/math/random.h"
#include "base/math/trig.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

using WaveTable = std::array<float, kWaveTableSize>;
WaveTable sineTable, squareTable, triangleTable, sawtoothTable, inverseSawtoothTable;

/// The tables miss 0 by a little, as a stretch divides by its wave.
constexpr double kSinePhase = 0.0001;
constexpr float kNearlyZero = 1e-6f;

constexpr uint32_t kNoiseSize = 256;
std::array<float, kNoiseSize> noiseValues;
std::array<uint8_t, kNoiseSize> noisePermutation;

/// A coordinate of the noise, as a point of its lattice and the way from there to the next.
struct LatticeCoordinate {
    explicit LatticeCoordinate(double value) {
        const double whole = std::floor(value);
        // A negative cell wraps as an unsigned number, and the remainder in Blend still finds its
        // entry because 256 divides 2^32: -2.25 gives whole -3, fraction 0.75 and, for hash 0,
        // entry 253.
        cell = static_cast<uint32_t>(B_FloatToInt(std::fmod(whole, kNoiseSize)));
        fraction = static_cast<float>(value - whole);
    }

    /// Blends the values at the two points, each of which goes on from the hash so far.
    template <typename ValueAt>
    float Blend(uint32_t hash, ValueAt valueAt) const {
        const auto at = [&](uint32_t step) { return valueAt(noisePermutation[(cell + step + hash) % kNoiseSize]); };
        return at(0) * (1 - fraction) + at(1) * fraction;
    }

    uint32_t cell;
    float fraction;
};

}  // namespace

void R_InitWaveTables() {
    constexpr size_t kHalf = kWaveTableSize / 2, kQuarter = kWaveTableSize / 4;
    for (size_t i = 0; i < kWaveTableSize; ++i) {
        const float period = static_cast<float>(i) / kWaveTableSize;
        sineTable[i] = R_SineTableEntry(i);
        squareTable[i] = i < kHalf ? 1 : -1;
        sawtoothTable[i] = i == 0 ? kNearlyZero : period;
        inverseSawtoothTable[i] = 1 - sawtoothTable[i];
        // Later quarters read entries that this loop has already written, so it must run upwards:
        // entry 300 is 1 - entry 44, or 1 - 0.171875 = 0.828125, and entry 812 is the negative of
        // that.
        triangleTable[i] = i == 0         ? kNearlyZero
                           : i < kQuarter ? period * 4
                           : i < kHalf    ? 1 - triangleTable[i - kQuarter]
                                          : -triangleTable[i - kHalf];
    }
}

float R_SineTableEntry(size_t entry) {
    const float period = static_cast<float>(entry) / kWaveTableSize;
    return B_Sin(period * 360 * kPi / 180 + kSinePhase);
}

std::span<const float, kWaveTableSize> TableForFunc(WaveFunction function) {
    switch (function) {
        case WaveFunction::kSin: return sineTable;
        case WaveFunction::kSquare: return squareTable;
        case WaveFunction::kTriangle: return triangleTable;
        case WaveFunction::kSawtooth: return sawtoothTable;
        case WaveFunction::kInverseSawtooth: return inverseSawtoothTable;
        default:
            R_Drop("TableForFunc called with invalid function '%d' in shader '%s'", static_cast<int>(function),
                   tess.shader->name);
    }
}

float RB_EvaluateWave(const WaveParams& wave, float phaseShift) {
    // With phase 0.25, frequency 2 and time 1.5 this is 3.25 periods, or position 3328, which
    // wraps to entry 256.
    const double periods = phaseShift + wave.phase + wave.frequency * tess.shaderTime;
    return TableForFunc(wave.function)[R_WaveIndex(periods * kWaveTableSize)] * wave.amplitude + wave.base;
}

void R_InitNoiseTables() {
    for (size_t i = 0; i < kNoiseSize; ++i) {
        noiseValues[i] = BG_RandomSigned();
        // Each entry is drawn on its own, so values may repeat and some may be absent. A byte is a
        // valid index into both tables.
        noisePermutation[i] = B_FloatToByte(BG_RandomFraction() * 255);
    }
}

float R_Noise4D(float x, float y, float z, double t) {
    const LatticeCoordinate alongX(x), alongY(y), alongZ(z), alongT(t);
    // Each axis hashes its cell into the next one's lookup, from time through z and y to x, where
    // the last hash picks a value. Every level asks the next twice, so one call blends 16 values.
    const auto inX = [&](uint32_t hash) { return alongX.Blend(hash, [](uint32_t last) { return noiseValues[last]; }); };
    const auto inY = [&](uint32_t hash) { return alongY.Blend(hash, inX); };
    const auto inZ = [&](uint32_t hash) { return alongZ.Blend(hash, inY); };
    return alongT.Blend(0, inZ);
}
