#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The records that the ray-tracing shaders read. Their layout is shared with the shader programs byte for byte.

/// One vertex of a traced geometry set; the acceleration structure reads the first three floats.
struct RtPackedVertex {
    std::array<float, 4> xyz;       ///< World position, then 1.
    std::array<float, 4> normal;    ///< Unit normal after the tangent pass, then 0.
    std::array<float, 4> tangent;   ///< Unit tangent orthogonal to the normal, then the handedness +1 or -1.
    std::array<float, 2> texCoord;  ///< s, t.
    uint32_t color;                 ///< Bytes R, G, B, A in memory order.
    uint32_t materialIndex;         ///< Into the same set's material table.
};
static_assert(sizeof(RtPackedVertex) == 64);
static_assert(offsetof(RtPackedVertex, normal) == 16 && offsetof(RtPackedVertex, tangent) == 32);
static_assert(offsetof(RtPackedVertex, texCoord) == 48 && offsetof(RtPackedVertex, color) == 56);
static_assert(offsetof(RtPackedVertex, materialIndex) == 60);

/// One material as the hit shaders read it.
struct RtGpuMaterial {
    std::array<float, 4> baseColor;
    std::array<float, 4> emissiveColorScale;  ///< Emitted colour, then its scale.
    std::array<float, 4> pbrParams;           ///< Roughness, metallic, alpha cutoff, index of refraction.
    std::array<uint32_t, 4> metadata;         ///< Flags, then the three colour-space words.
    std::array<int32_t, 4> textureInfo;       ///< Texture index (-1 for none), then 0.
};
static_assert(sizeof(RtGpuMaterial) == 80);
static_assert(offsetof(RtGpuMaterial, metadata) == 48 && offsetof(RtGpuMaterial, textureInfo) == 64);

/// What kind of light an RtLight is, as stored in colorType's last float.
constexpr float kRtLightPoint = 0.0f;
constexpr float kRtLightDirectional = 1.0f;
constexpr float kRtLightSegment = 2.0f;

// RtLight::metadata word 0.
constexpr uint32_t kRtLightCastsShadows = 0x1;
/// The raster light pass draws the light; the tracer only takes away its shadowed share.
constexpr uint32_t kRtLightShadowOnly = 0x2;

/// One light of the frame's light buffer.
struct RtLight {
    std::array<float, 4> positionRadius;     ///< Position (a segment's first end), then the reach.
    std::array<float, 4> colorType;          ///< Colour, then the kind.
    std::array<float, 4> directionSoftness;  ///< Direction or a segment's other end, then the shadow softness.
    std::array<uint32_t, 4> metadata;        ///< Flags, then 0.
};
static_assert(sizeof(RtLight) == 64);

// Material flags, shared with the hit shaders.
constexpr uint32_t RT_MAT_MASKED = 0x1;
constexpr uint32_t RT_MAT_EMISSIVE = 0x2;
constexpr uint32_t RT_MAT_TRANSLUCENT = 0x4;
constexpr uint32_t RT_MAT_TWO_SIDED = 0x8;
constexpr uint32_t RT_MAT_SKY = 0x10;
constexpr uint32_t RT_MAT_DECAL = 0x20;
constexpr uint32_t RT_MAT_PARTICLE = 0x40;
constexpr uint32_t RT_MAT_PROXY = 0x80;
constexpr uint32_t RT_MAT_ALPHA_LT128 = 0x100;
constexpr uint32_t RT_MAT_BACK_SIDED = 0x200;
constexpr uint32_t RT_MAT_FRONT_SIDED = 0x400;
constexpr uint32_t RT_MAT_OCCLUDER_ONLY = 0x800;
/// Sprites, beams and particle-like names: an effect proxy that is translucent.
constexpr uint32_t kRtMatEffectProxy = RT_MAT_PROXY | RT_MAT_PARTICLE | RT_MAT_TRANSLUCENT;
/// Triangles of these materials need the any-hit shader.
constexpr uint32_t kRtMatNeedsAnyHit = RT_MAT_MASKED | RT_MAT_BACK_SIDED | RT_MAT_FRONT_SIDED | RT_MAT_OCCLUDER_ONLY;

// Colour-space words of a material's textures.
constexpr uint32_t kRtColorSpaceLinear = 0;
constexpr uint32_t kRtColorSpaceSrgb = 1;
constexpr uint32_t kRtColorSpaceHdr = 2;

constexpr int kRtMaterialNameChars = 64;
constexpr int32_t kRtNoTexture = -1;

/// A material as the translation leaves it, before it becomes an RtGpuMaterial.
struct vk_rt_material {
    char name[kRtMaterialNameChars];  ///< The shader's name, "<null>" without one.
    std::array<float, 4> baseColor;
    std::array<float, 3> emission;
    float emissiveScale;
    float roughness;  ///< 0..1
    float metallic;   ///< 0..1
    float alphaCutoff;
    uint32_t flags;               ///< RT_MAT_ bits.
    uint32_t baseColorSpace;      ///< Of the base texture.
    uint32_t normalHint;          ///< kRtColorSpaceHdr when a normal-map name points at an HDR file.
    uint32_t emissiveColorSpace;  ///< Of the emissive texture.
    int32_t textureIndex;         ///< Its place in the image list, kRtNoTexture for none.
    uint32_t stageCount;          ///< Active stages seen; not uploaded.
};
