#pragma once

#include <array>
#include <span>

#include "base/math/color.h"
#include "base/math/vec2.h"
#include "renderer/common/shaders/state_bits.h"

struct Image;
/// What a back end keeps for a pass. Each defines its own.
struct BackendPass;

enum class WaveFunction { kNone, kSin, kSquare, kTriangle, kSawtooth, kInverseSawtooth, kNoise };

/// base + amplitude * function(phase + frequency * seconds), where the function's period is 1.
struct WaveParams {
    float base = 0;
    float amplitude = 0;
    float phase = 0;
    float frequency = 0;
    WaveFunction function = WaveFunction::kNone;

    friend bool operator==(const WaveParams&, const WaveParams&) = default;
};

enum class CoordModifierKind {
    kNone,  ///< Ends the list.
    kTransform,
    kTurbulent,
    kScroll,
    kScale,
    kStretch,
    kRotate,
    kEntityTranslate,
    kOffset,  ///< This and the next two move between the tiles of a lightmap atlas.
    kScaleThenOffset,
    kOffsetThenScale,
};

/// A modifier that depends on neither time nor the entity, so that the coordinates it makes may be computed once,
/// when the map loads, and kept with the world. The end of the list counts as one.
constexpr bool R_CoordModifierIsStatic(CoordModifierKind kind) {
    switch (kind) {
        case CoordModifierKind::kNone:
        case CoordModifierKind::kTransform:
        case CoordModifierKind::kScale:
        case CoordModifierKind::kOffset:
        case CoordModifierKind::kScaleThenOffset:
        case CoordModifierKind::kOffsetThenScale: return true;
        default: return false;
    }
}

/// One step from a vertex's texture coordinates toward those that are sampled.
struct CoordModifier {
    CoordModifierKind kind = CoordModifierKind::kNone;
    WaveParams wave;               ///< Turbulent and stretch.
    std::array<Vec2, 2> matrix{};  ///< Transform: what s adds to the result, then what t adds.
    Vec2 scale{};
    Vec2 offset{};  ///< Also the transform's translation.
    Vec2 scrollSpeed{};
    float degreesPerSecond = 0;

    friend bool operator==(const CoordModifier&, const CoordModifier&) = default;
};

enum class CoordSource { kUnset, kIdentity, kLightmap, kTexture, kEnvironment, kFirstPersonEnvironment, kFog, kVector };

enum class ColourSource {
    kNone,
    kIdentityLighting,
    kIdentity,
    kEntity,
    kOneMinusEntity,
    kExactVertex,
    kVertex,
    kOneMinusVertex,
    kWave,
    kLightingDiffuse,
    kFog,
    kConstant,
};

enum class AlphaSource {
    kIdentity,
    kSkip,  ///< The colour source has set it already.
    kEntity,
    kOneMinusEntity,
    kVertex,
    kOneMinusVertex,
    kLightingSpecular,
    kWave,
    kPortal,
    kConstant,
};

constexpr int kMaxAnimationFrames = 24;
/// Four from the script, and one for a lightmap atlas.
constexpr int kMaxCoordModifiers = 5;
/// OpenGL uses two of them.
constexpr int kMaxPassTextures = 3;

/// PassTexture::lightmap
constexpr int kNotALightmap = 0;
constexpr int kOwnLightmap = 1;
constexpr int kFirstNumberedLightmap = 2;

/// One texture of a pass, and where it is sampled.
struct PassTexture {
    std::array<Image*, kMaxAnimationFrames> images{};
    int frameCount = 0;  ///< 0 or 1 without animation.
    double framesPerSecond = 0;
    CoordSource coordSource = CoordSource::kUnset;
    std::array<Vec3, 2> coordVectors{};  ///< The s and t axes of CoordSource::kVector.
    std::span<CoordModifier> modifiers;
    int lightmap = kNotALightmap;
    bool vertexLightCollapsed = false;  ///< It stands for the whole of a lightmapped shader.
    bool isVideo = false;
    int videoHandle = 0;
    bool samplesScreen = false;
    bool receivesDlights = false;
};

/// Where the colours of the vertices come from.
struct PassColor {
    ColourSource colorSource = ColourSource::kNone;
    AlphaSource alphaSource = AlphaSource::kIdentity;
    WaveParams colorWave;
    WaveParams alphaWave;
    ByteColor constant{};
};

/// How a further texture joins what the earlier ones gave.
enum class TextureCombine { kNone, kModulate, kAdd };

/// What of a blended pass fades in fog, where a fog pass cannot be drawn over it.
enum class FogAdjust { kNone, kColor, kColorAndAlpha, kAlpha };

/// One stage of a shader: one draw of its batch.
struct ShaderPass {
    bool active = false;
    /// A script fills the first; collapsing stages fills the others.
    std::array<PassTexture, kMaxPassTextures> bundles;
    /// One for each texture. OpenGL collapses only stages of equal colours, and reads the first.
    std::array<PassColor, kMaxPassTextures> colors;
    int bundleCount = 1;
    /// Of the second and the third texture.
    std::array<TextureCombine, kMaxPassTextures - 1> combines{};
    uint32_t stateBits = 0;  ///< PassStateBits.
    FogAdjust fogAdjust = FogAdjust::kNone;
    bool detail = false;
    bool depthFragment = false;  ///< Its nearly opaque fragments write depth in a second draw.
    BackendPass* backend = nullptr;

    bool IsMultitextured() const { return bundleCount > 1; }
};
