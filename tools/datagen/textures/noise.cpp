/*
 * Makes repeatable noise out of a hash of whole coordinates and a seed, with no stored state, so
 * the same arguments give the same picture on whichever thread they run. Clouds blend hashed
 * values at the corners of ever finer grids; cells measure the distance to one hashed point in
 * each square of a grid. Both wrap their grid coordinates before hashing, which makes the patterns
 * tile.
 */
#include "tools/datagen/textures/noise.h"

#include <cmath>

#include "base/math/scalar.h"
#include "tools/datagen/formats/image.h"

namespace datagen {
namespace {

/// The odd number nearest to 2^32 divided by the golden ratio.
constexpr uint32_t kMixFactor = 0x9E3779B9;
constexpr float kOctaveGain = 0.55f;

constexpr uint32_t Mix(uint32_t value) {
    value *= kMixFactor;
    // A product carries changes only towards higher bits; the shift brings them back down to the
    // lower ones.
    return value ^ value >> 15;
}

float LatticeNoise(Vec2 point, int across, int down, uint32_t seed) {
    const float x = point.x * static_cast<float>(across);
    const float y = point.y * static_cast<float>(down);
    // The cast rounds towards 0, which is the corner to the left only while the point is not
    // negative.
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    const float right = SmoothStep(0, 1, x - static_cast<float>(left));
    const auto row = [&](int line) {
        return Lerp(HashFraction(left % across, line % down, seed),
                    HashFraction((left + 1) % across, line % down, seed), right);
    };
    return Lerp(row(top), row(top + 1), SmoothStep(0, 1, y - static_cast<float>(top)));
}

}  // namespace

float HashFraction(int x, int y, uint32_t seed) {
    // Mix(0) is 0, so without the 1 a seed of 0 would give 0 at the origin.
    const uint32_t hash = Mix(Mix(Mix(Mix(seed + 1) + static_cast<uint32_t>(x)) + static_cast<uint32_t>(y)));
    return static_cast<float>(hash >> 16) / UINT16_MAX;
}

float SmoothStep(float low, float high, float value) {
    const float t = B_ClampFloat(0, 1, (value - low) / (high - low));
    return t * t * (3 - 2 * t);
}

float CloudNoise(Vec2 point, int across, int down, int octaves, uint32_t seed) {
    float sum = 0;
    float total = 0;
    float weight = 1;
    for (int octave = 0; octave < octaves; ++octave) {
        // The seed is mixed before the octave is added; otherwise octave 1 of seed 5 would equal
        // octave 0 of seed 6.
        sum +=
            weight * LatticeNoise(point, across << octave, down << octave, Mix(seed) + static_cast<uint32_t>(octave));
        total += weight;
        weight *= kOctaveGain;
    }
    // Dividing by the sum of the weights, 1.55 for two octaves, keeps the result in 0..1.
    return sum / total;
}

CellSample CellNoise(Vec2 point, int cells, uint32_t seed) {
    const Vec2 scaled = point * static_cast<float>(cells);
    float nearest = __FLT_MAX__;
    float second = __FLT_MAX__;
    float shade = 0;
    for (int neighbour = 0; neighbour < 3 * 3; ++neighbour) {
        const int x = static_cast<int>(scaled.x) + neighbour % 3 - 1;
        const int y = static_cast<int>(scaled.y) + neighbour / 3 - 1;
        const auto draw = [&](uint32_t which) {
            // Only the hash sees wrapped coordinates. The distance below uses the unwrapped ones,
            // so a neighbour across the edge stays next to the point.
            return HashFraction(Wrap(x, cells), Wrap(y, cells), Mix(seed) + which);
        };
        const Vec2 offset = Vec2{static_cast<float>(x) + draw(0), static_cast<float>(y) + draw(1)} - scaled;
        const float distance = B_Sqrt(Square(offset.x) + Square(offset.y));
        if (distance < nearest) {
            second = nearest;
            nearest = distance;
            shade = draw(2);
        } else if (distance < second) {
            second = distance;
        }
    }
    return {second - nearest, shade};
}

}  // namespace datagen
