#pragma once

#include <array>
#include <cstdint>

#include "renderer/common/shaders/shader.h"
#include "renderer/vulkan/draw/stage_merge_rules.h"
#include "renderer/vulkan/draw/static_shader_rules.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"

// What the Vulkan back end keeps for each permanent shader and stage: how a stage is drawn (its attributes and
// pipelines, chosen when the shader is finished), and where its static surfaces lie in the static world buffer.

/// The pipelines of a stage, each for a normal and a mirrored view.
enum vk_stage_pipeline : int {
    kStagePipelineNormal = 0,
    kStagePipelineFog = 1,
    kStagePipelineMirrored = 2,
    kStagePipelineMirroredFog = 3,
    kStagePipelineDepthFragment = 4,
    kStagePipelineMirroredDepthFragment = 5,
    kStagePipelineCount = 6,
};
constexpr int vk_stage_pipeline_slot(bool mirrored, bool fog) { return 2 * int(mirrored) + int(fog); }

/// No place in the static world buffer yet.
constexpr int64_t kNoStaticOffset = -1;

struct BackendPass {
    /// GEOM_* bits and the further needs of vk_stage_needs; bit 0x200 has the vertex stage reflect bundle 0.
    uint32_t attribute_mask = 0;
    /// Of bundles 1 and 2.
    vk_stage_modes multitexture_mode{};
    /// The fog colour adjustment of bundle 1, merged from the stage it came from; the stage's own is bundle 0's.
    FogAdjust second_fog_adjust = FogAdjust::kNone;
    std::array<vk_pipeline_index, kStagePipelineCount> pipelines{};
    /// In the static world buffer, of the colours and texture coordinates of bundles 0..2.
    std::array<int64_t, kMaxPassTextures> static_color_offset{kNoStaticOffset, kNoStaticOffset, kNoStaticOffset};
    std::array<int64_t, kMaxPassTextures> static_coord_offset{kNoStaticOffset, kNoStaticOffset, kNoStaticOffset};
};

struct BackendShader {
    /// Fog is blended into its stages, which then need no fog pass.
    bool fog_blended = false;
    /// What the tessellation must give: positions, and normals with the eye position for computed coordinates.
    uint32_t tess_needs = 0;

    // Its place in the static world buffer, reset by every build of the buffer.
    bool is_static = false;
    /// The bytes a vertex of its stages' colours and coordinates takes.
    uint32_t stage_bytes_per_vertex = 0;
    int64_t index_offset = kNoStaticOffset;
    int64_t position_offset = kNoStaticOffset;
    int64_t normal_offset = kNoStaticOffset;
    uint32_t surface_count = 0;
    uint32_t index_count = 0;
    uint32_t vertex_count = 0;
    /// Of its surfaces copied so far.
    uint32_t indexes_written = 0;
    uint32_t vertexes_written = 0;
};
