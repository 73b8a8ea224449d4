#pragma once

#include "abi/renderer/handles.h"
#include "abi/world/contents.h"
#include "base/text/path.h"
#include "renderer/common/shaders/shader_pass.h"

/// What a back end keeps for a shader. Each defines its own.
struct BackendShader;

constexpr int MAX_SHADERS = 16384;
constexpr int MAX_SHADER_DEFORMS = 3;
constexpr int kMaxShaderStages = 8;

// Shader::sort: lower values are drawn first.
constexpr float kSortBad = 0;
constexpr float kSortPortal = 1;
constexpr float kSortSky = 2;
constexpr float kSortOpaque = 3;
constexpr float kSortDecal = 4;
constexpr float kSortSeeThrough = 5;
constexpr float kSortBanner = 6;
constexpr float kSortFog = 7;
constexpr float kSortUnderwater = 8;
constexpr float kSortBlend = 9;
constexpr float kSortAdditive = 10;
constexpr float kSortStencilShadow = 14;
constexpr float kSortNearest = 16;

// How a shader is lit, when not by the world's lightmap of some number.
constexpr int kLightmapNone = -1;  ///< By the light grid.
constexpr int kLightmapWhite = -2;
constexpr int kLightmapByVertex = -3;
constexpr int kLightmap2D = -4;

enum class DeformKind { kNone, kWave, kNormal, kBulge, kMove, kProjectionShadow, kAutosprite, kAutosprite2, kText };

struct VertexDeform {
    DeformKind kind = DeformKind::kNone;
    int textIndex = 0;  ///< Which of the scene's texts.
    Vec3 moveVector{};
    WaveParams wave;
    float spread = 0;  ///< How fast the wave's phase changes with position.
    float bulgeWidth = 0;
    float bulgeHeight = 0;
    float bulgeSpeed = 0;
};

/// The sides of a surface that are drawn.
enum class CullType { kFrontSided, kBackSided, kTwoSided };

/// The depth test of the pass that lays fog over a surface.
enum class FogPass { kNone, kDepthEqual, kDepthLessOrEqual };

/// The kind of blending that fades out near what lies behind it.
enum class DepthFadeMode { kOff, kAlphaBlend, kAdditive, kModulate, kPremultiplied };

struct DepthFade {
    DepthFadeMode mode = DepthFadeMode::kOff;
    float scale = 0;  ///< One over the distance.
    float bias = 0;
};

constexpr int kSkyBoxSides = 6;

struct SkyParams {
    float cloudHeight = 0;
    std::array<Image*, kSkyBoxSides> outerBox{};  ///< rt, bk, lf, ft, up, dn
    std::array<Image*, kSkyBoxSides> innerBox{};
};

struct ShaderSun {
    bool present = false;
    Vec3 color{};      ///< Its largest channel is 1.
    Vec3 direction{};  ///< Toward the sun.
    Vec3 light{};      ///< The colour times the intensity.
    float intensity = 0;
};

/// The light that a shader's surfaces give off.
struct SurfaceLight {
    bool present = false;
    float value = 0;
    float subdivide = 0;  ///< The size of the pieces that each count as one light; 0 for the whole surface.
    bool hasColor = false;
    Vec3 color = Splat(1);
    bool hasImageColor = false;
    Vec3 imageColor = Splat(1);
};

struct FogParams {
    Vec3 color{};
    float opaqueDistance = 0;
};

/// A material.
struct Shader {
    char name[kMaxGamePath] = "";
    int lightmapKey = kLightmapNone;    ///< What it was asked for with.
    int lightmapIndex = kLightmapNone;  ///< What it uses.
    ShaderHandle index = 0;
    int sortedIndex = 0;  ///< Its place in drawing order, which sort keys hold.
    float sort = kSortBad;

    bool isDefault = false;  ///< Neither a usable script nor an image was found.
    bool explicitlyDefined = false;
    int32_t surfaceFlags = 0;
    int32_t contentFlags = 0;

    bool isSky = false;
    SkyParams sky;
    ShaderSun sun;
    SurfaceLight surfaceLight;
    FogParams fog;
    float portalRange = 0;
    float portalRangeReciprocal = 0;

    CullType cullType = CullType::kFrontSided;
    FogPass fogPass = FogPass::kNone;
    DepthFade depthFade;
    bool polygonOffset = false;
    bool entityMergeable = false;  ///< Surfaces of several entities may share a batch.
    bool multitextured = false;
    bool needsNormals = false;
    bool needsLightmapCoords = false;
    bool hasScreenMap = false;

    std::span<VertexDeform> deforms;
    std::span<ShaderPass> stages;
    int dlightStage = -1;  ///< The stage whose texture per-pixel lights shine on; -1 for none.
    int dlightBundle = 0;

    double clampTime = 0;  ///< In seconds; its clock stops there unless this is 0.
    double timeOffset = 0;
    Shader* remapped = nullptr;
    Shader* hashNext = nullptr;

    bool inWorldBuffers = false;  ///< The back end keeps its static surfaces on the graphics card.
    BackendShader* backend = nullptr;

    /// The shader that is really drawn.
    const Shader& Drawn() const { return remapped ? *remapped : *this; }
    bool HasDlightStage() const { return dlightStage >= 0; }
    /// Whether its flags keep dynamic lights and shadow maps away from it.
    bool RefusesDlights() const { return surfaceFlags & (kSurfaceSky | kSurfaceNoDynamicLight); }
};

inline bool R_ShaderHasAlphaTest(const Shader& shader) {
    for (const ShaderPass& stage : shader.stages) {
        if (stage.stateBits & GLS_ATEST_BITS) return true;
    }
    return false;
}
