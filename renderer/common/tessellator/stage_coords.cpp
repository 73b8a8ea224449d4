/*
 * Works out one texture's coordinates for every vertex of the current batch, on the CPU. Generate
 * picks the starting coordinates, and the texture's modifiers are then applied in list order, each
 * reading the result of the one before. What travels between the steps is a pointer, which may
 * lead to the surfaces' own arrays, to shared zeros or to the stage's array. The batch in `tess`
 * must already hold its vertices and time, and `backEnd` its entity and orientation, before
 * RB_ComputeStageTexCoords runs.
 */
#include <cmath>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/tessellator/waves.h"

namespace {

constexpr Vec2 kMiddle = {0.5f, 0.5f};
constexpr int kMainScene = 1;
// Handed out by pointer in place of a filled array, so nothing may write through it.
const Tessellator::PerVertex<Vec2> zeroCoords{};

/// Every modifier but the turbulence is one of these.
struct CoordTransform {
    // What one unit of s, and below of t, adds to the result: these are the matrix's columns, not
    // its rows.
    Vec2 perS = {1, 0};
    Vec2 perT = {0, 1};
    Vec2 offset = {0, 0};

    Vec2 Apply(Vec2 coords) const { return perS * coords.x + perT * coords.y + offset; }
};

// Slot i is stored only after `coordsOf(i)` has returned, so source and `out` may be the same
// array as long as the function reads no slot but its own.
template <typename CoordsOf>
const Vec2* SetCoords(Vec2* out, CoordsOf coordsOf) {
    const auto count = static_cast<size_t>(tess.vertexCount);
    for (size_t i = 0; i < count; ++i) out[i] = coordsOf(i);
    return out;
}

Vec3 ReflectedView(size_t vertex) {
    const Vec3 toEye = Normalized(backEnd.orientation.viewOrigin - tess.xyz[vertex].Xyz());
    const Vec3 normal = tess.normal[vertex].Xyz();
    // Mirrors the direction to the eye about the normal, 2(N·E)N - E. Surfaces are sure to have
    // filled `tess.normal` only where `tess.needsNormals` was set.
    return normal * (2 * Dot(normal, toEye)) - toEye;
}

Vec2 RB_TexGenEnvironment(size_t vertex) {
    const Vec3 reflected = ReflectedView(vertex);
    // Maps -1..1 to 0..1, with t running against z: a reflection of (0, 0, 1) gives (0.5, 0).
    return kMiddle + Vec2{reflected.y, -reflected.z} * 0.5f;
}

/// The view weapon never turns against the eye, so its place in the world is mixed in to make the reflection move.
Vec2 ViewWeaponEnvironment(size_t vertex) {
    constexpr float kOriginWeight = 5, kAxisWeight = 4, kScale = 0.33f;
    const ViewOrientation& space = backEnd.orientation;
    const Vec3 position = tess.xyz[vertex].Xyz();
    const Vec3 mixed = ReflectedView(vertex) - Normalized(space.origin - position) * kOriginWeight;
    const float s = mixed.y + Normalized(space.axis[kAxisLeft] - position).y * kAxisWeight;
    const float t = mixed.z + Normalized(space.axis[kAxisUp] - position).z * kAxisWeight;
    return Vec2{1 + s, 1 - t} * kScale;
}

const Vec2* RB_TexGenFirstPersonEnvironment(Vec2* out, bool samplesScreen) {
    if (!(backEnd.entity->renderfx & kRenderOwnViewOnly)) return SetCoords(out, RB_TexGenEnvironment);
    if (!samplesScreen || backEnd.view.sceneNumber != kMainScene) return SetCoords(out, ViewWeaponEnvironment);
    // Turns the image half round its middle: (0.25, 0.5) becomes (0.75, 0.5).
    return SetCoords(out, [](size_t i) { return Vec2{1, 1} - RB_TexGenEnvironment(i); });
}

const Vec2* RB_TexGenFog(Vec2* out) {
    // Index 0 means no fog, so no planes are computed for it.
    if (tess.fogIndex == 0) return zeroCoords.data();
    const FogPlanes fog = RB_ComputeFogPlanes(tess.fogIndex);
    return SetCoords(out, [&](size_t i) { return fog.CoordsAt(tess.xyz[i].Xyz()); });
}

/// Coordinates that the surfaces brought are not copied.
const Vec2* Generate(const PassTexture& texture, Vec2* out) {
    switch (texture.coordSource) {
        case CoordSource::kLightmap: return tess.texCoords1.data();
        case CoordSource::kTexture: return tess.texCoords0.data();
        case CoordSource::kEnvironment: return SetCoords(out, RB_TexGenEnvironment);
        case CoordSource::kFirstPersonEnvironment: return RB_TexGenFirstPersonEnvironment(out, texture.samplesScreen);
        case CoordSource::kFog: return RB_TexGenFog(out);
        case CoordSource::kVector:
            return SetCoords(out, [&](size_t i) {
                const Vec3 position = tess.xyz[i].Xyz();
                return Vec2{Dot(position, texture.coordVectors[0]), Dot(position, texture.coordVectors[1])};
            });
        default: return zeroCoords.data();
    }
}

const Vec2* RB_TexModTurbulent(const WaveParams& wave, const Vec2* source, Vec2* out) {
    // A sway repeats every 1024 units: at time and phase zero, a vertex at y = 256 is a quarter of
    // the way through the sine table. It depends on position alone, so vertices that share a place
    // move alike.
    constexpr double kPeriodsPerUnit = 1.0 / 1024;
    const auto sine = TableForFunc(WaveFunction::kSin);
    const double now = wave.phase + wave.frequency * tess.shaderTime;
    const auto sway = [&](float place) { return sine[R_WaveIndex((place * kPeriodsPerUnit + now) * kWaveTableSize)]; };
    return SetCoords(out, [&](size_t i) {
        const Vec4& position = tess.xyz[i];
        return source[i] + Vec2{sway(position.x + position.z), sway(position.y)} * wave.amplitude;
    });
}

/// Whole turns of the texture are dropped, so that the coordinates keep their precision.
CoordTransform RB_TexModScroll(Vec2 speed) {
    // Floor rounds downwards, so a negative distance also lands in 0..1: -0.25 becomes 0.75.
    const auto fraction = [](double distance) { return static_cast<float>(distance - std::floor(distance)); };
    return {.offset = {fraction(speed.x * tess.shaderTime), fraction(speed.y * tess.shaderTime)}};
}

// The offset keeps (0.5, 0.5) in place: a scale of 2 gets an offset of -0.5, and 0.5 * 2 - 0.5 is
// 0.5 again.
CoordTransform AboutMiddle(Vec2 perS, Vec2 perT) { return {perS, perT, kMiddle - (perS + perT) * 0.5f}; }

CoordTransform RB_TexModStretch(const WaveParams& wave) {
    const float size = RB_EvaluateWave(wave);
    // A larger wave shrinks the coordinates and so enlarges the image: size 2 maps 0..1 to
    // 0.25..0.75. Size 0 has no inverse and leaves them unchanged.
    const float scale = size == 0 ? 1 : 1 / size;
    return AboutMiddle({scale, 0}, {0, scale});
}

CoordTransform RB_TexModRotate(float degreesPerSecond) {
    const auto table = TableForFunc(WaveFunction::kSin);
    const size_t angle = R_WaveIndex(-degreesPerSecond * tess.shaderTime * (kWaveTableSize / 360.0));
    const float sine = table[angle];
    // Cosine is the sine a quarter of the table further on; the remainder wraps angles from the
    // last quarter back to the start.
    const float cosine = table[(angle + kWaveTableSize / 4) % kWaveTableSize];
    return AboutMiddle({cosine, sine}, {-sine, cosine});
}

// The caller deals with kNone and kTurbulent itself: the turbulence differs by vertex, so no
// single transform can express it.
CoordTransform TransformOf(const CoordModifier& modifier) {
    const auto [scale, offset] = std::pair(modifier.scale, modifier.offset);
    switch (modifier.kind) {
        case CoordModifierKind::kTransform: return {modifier.matrix[0], modifier.matrix[1], offset};
        case CoordModifierKind::kScroll: return RB_TexModScroll(modifier.scrollSpeed);
        case CoordModifierKind::kScale: return {{scale.x, 0}, {0, scale.y}};
        case CoordModifierKind::kStretch: return RB_TexModStretch(modifier.wave);
        case CoordModifierKind::kRotate: return RB_TexModRotate(modifier.degreesPerSecond);
        case CoordModifierKind::kEntityTranslate: return RB_TexModScroll(backEnd.entity->shaderTexCoord);
        case CoordModifierKind::kOffset: return {.offset = offset};
        case CoordModifierKind::kScaleThenOffset: return {{scale.x, 0}, {0, scale.y}, offset};
        case CoordModifierKind::kOffsetThenScale:
            // The offset gets scaled too. With scale 2 and offset 0.25, 0.5 becomes 1.5 here, but
            // 1.25 in the case above.
            return {{scale.x, 0}, {0, scale.y}, {offset.x * scale.x, offset.y * scale.y}};
        default:
            R_Drop("ERROR: unknown texmod '%d' in shader '%s'", static_cast<int>(modifier.kind), tess.shader->name);
    }
}

}  // namespace

void RB_ComputeStageTexCoords(size_t index, const PassTexture& texture) {
    Vec2* out = tess.stageTexCoords[index].data();
    const Vec2* coords = Generate(texture, out);
    for (const CoordModifier& modifier : texture.modifiers) {
        // Ends the list: modifiers after it are not applied.
        if (modifier.kind == CoordModifierKind::kNone) break;
        if (modifier.kind == CoordModifierKind::kTurbulent) {
            coords = RB_TexModTurbulent(modifier.wave, coords, out);
        } else {
            const CoordTransform transform = TransformOf(modifier);
            // `coords` is reassigned only once the loop inside has finished, so the lambda reads
            // the previous step's array throughout.
            coords = SetCoords(out, [&](size_t i) { return transform.Apply(coords[i]); });
        }
    }
    // Without modifiers this may point outside `tess.stageTexCoords`, so readers must go through
    // the pointer.
    tess.stageTexCoordPtr[index] = coords;
}
