#pragma once

#include <array>
#include <cstdint>

#include "base/math/vec4.h"
#include "renderer/vulkan/api/vulkan.h"

// What a draw hands the shaders: the vertex attributes chosen by a mask, and the per-stage uniform block.

/// The attributes a stage uploads, one vertex binding each.
enum vk_geometry_bits : uint32_t {
    GEOM_POSITION = 0x01,
    GEOM_COLOR0 = 0x02,
    GEOM_COLOR1 = 0x04,
    GEOM_COLOR2 = 0x08,
    GEOM_TEXCOORD0 = 0x10,
    GEOM_TEXCOORD1 = 0x20,
    GEOM_TEXCOORD2 = 0x40,
    GEOM_NORMAL = 0x80,
};
constexpr uint32_t kGeometryAttributeBits = 0xFF;

/// A stage's further needs, beside its attributes.
enum vk_stage_needs : uint32_t {
    kStageNeedsEyePosition = 0x100,
    /// Bundle n's entity colour is bit 0x400 << n.
    kStageNeedsEntityColor0 = 0x400,
    kStageNeedsEntityColor1 = 0x800,
    kStageNeedsEntityColor2 = 0x1000,
};

/// One attribute: its mask bit, its binding (which is also its shader location), its format and its stride.
struct vk_vertex_binding {
    vk_geometry_bits bit;
    uint32_t binding;
    VkFormat format;
    uint32_t stride;
};

/// In the order attributes are uploaded, which is ascending binding order.
constexpr std::array<vk_vertex_binding, 8> kVertexBindings = {{
    {GEOM_POSITION, 0, VK_FORMAT_R32G32B32A32_SFLOAT, 16},
    {GEOM_COLOR0, 1, VK_FORMAT_R8G8B8A8_UNORM, 4},
    {GEOM_TEXCOORD0, 2, VK_FORMAT_R32G32_SFLOAT, 8},
    {GEOM_TEXCOORD1, 3, VK_FORMAT_R32G32_SFLOAT, 8},
    {GEOM_TEXCOORD2, 4, VK_FORMAT_R32G32_SFLOAT, 8},
    {GEOM_NORMAL, 5, VK_FORMAT_R32G32B32A32_SFLOAT, 16},
    {GEOM_COLOR1, 6, VK_FORMAT_R8G8B8A8_UNORM, 4},
    {GEOM_COLOR2, 7, VK_FORMAT_R8G8B8A8_UNORM, 4},
}};

/// The per-stage uniform block, std140, as the shaders declare it. Several members are shared between passes.
struct UBO {
    /// The view origin in model space.
    Vec4 eyePos;
    /// The light's position and radius in the light pass; else the entity colour of bundle 0.
    Vec4 lightPos;
    /// Or the entity colour of bundle 1.
    Vec4 lightColor;
    /// A linear light's axis; or the entity colour of bundle 2.
    Vec4 lightVector;
    Vec4 fogDistanceVector;
    Vec4 fogDepthVector;
    /// x: the eye's distance into the fog; y: 1 while the eye is inside the fog volume.
    Vec4 fogEyeT;
    /// RGBA, 0..1.
    Vec4 fogColor;
    /// x intensity, y specular power, z and w the specular colour's split.
    Vec4 texFactors;
    /// z is the reciprocal of the fade distance.
    Vec4 depthFadeInfo;
    Vec4 depthFadeScale;
    Vec4 depthFadeBias;
    Vec4 dlightFactors;
    Vec4 csmModelX, csmModelY, csmModelZ;
    Vec4 csmAxisX, csmAxisY, csmAxisZ;
    Vec4 csmInvExtents;
    Vec4 csmSplitAtlas;
    Vec4 csmShadowColor;
    Vec4 csmView;

    // The entity-colour fragment modules name the light members so.
    Vec4& ent_color(int bundle) { return (&lightPos)[bundle]; }
};
static_assert(sizeof(UBO) == 368);
constexpr uint32_t kUboSize = sizeof(UBO);
