#pragma once

#include <array>
#include <cstdint>

#include "renderer/common/shaders/shader.h"
#include "renderer/common/shaders/shader_pass.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"

// The pipelines of a finished shader's stages: whether fog is blended into them, the program and vertex attributes
// of each stage, and the definitions each stage draws with.

/// The multi-texture mode of a merged bundle: 0 for none, else 6..15 as the stage merge assigns them.
using vk_multitexture_mode = uint8_t;
constexpr vk_multitexture_mode kNoMultitexture = 0;
/// The second texture multiplies the first: the usual texture and lightmap pair.
constexpr vk_multitexture_mode kModulateMode = 6;

/// What the Vulkan back end keeps for each stage.
struct BackendPass {
    /// Of bundles 1 and 2.
    std::array<vk_multitexture_mode, 2> multitexture_mode{};
    /// The fog colour adjustment of bundle 1, merged from the stage it came from; the stage's own is bundle 0's.
    FogAdjust second_fog_adjust = FogAdjust::kNone;
    /// The vertex attributes the stage uploads (the draw path's GEOM_ bits).
    uint32_t attribute_mask = 0;
    /// [mirrored view][fog blended].
    std::array<std::array<vk_pipeline_index, 2>, 2> pipelines{};
    /// [mirrored view]: the depth pass of a depth-fragment stage.
    std::array<vk_pipeline_index, 2> depth_fragment_pipelines{};
};

/// What the Vulkan back end keeps for each shader.
struct BackendShader {
    /// Fog is drawn by the stages themselves, not by a pass of its own.
    bool fog_blended = false;
    /// What the tessellation must give: positions, and normals with the eye position for computed coordinates.
    uint32_t tess_needs = 0;
};

// Attribute bits that a stage asks for.
constexpr uint32_t kAttribColor0 = 0x02;
constexpr uint32_t kAttribColor1 = 0x04;
constexpr uint32_t kAttribColor2 = 0x08;
constexpr uint32_t kAttribTexCoord0 = 0x10;
constexpr uint32_t kAttribTexCoord1 = 0x20;
constexpr uint32_t kAttribTexCoord2 = 0x40;
/// Bundle 0's coordinates are computed from the environment by the vertex program.
constexpr uint32_t kAttribEnvironment = 0x200;
/// Bundle 0 is coloured by the entity.
constexpr uint32_t kAttribEntityColor = 0x400;

// What the tessellation of a shader must give.
constexpr uint32_t kTessPositions = 0x1;
constexpr uint32_t kTessNormalsAndEye = 0x180;

/// What the fog decision reads besides the shader.
struct vk_fog_blend_inputs {
    size_t world_fog_volumes;
    uint32_t max_bound_descriptor_sets;
};

/// Whether fog may be drawn inside the stages. Where it may, additive stages after the first also fade with it.
bool vk_fog_blends_into_stages(Shader& shader, const vk_fog_blend_inputs& inputs);

/// The program and attributes of a stage.
struct vk_stage_program {
    vk_shader_type type;
    uint32_t attribute_mask;
    /// The fixed-colour programs' colour and alpha bytes.
    uint8_t identity_color;
    uint8_t identity_alpha;
};
vk_stage_program vk_choose_stage_program(const ShaderPass& stage, bool fog_blended, int identity_light_byte);

/// Bundle 0 alone reflects the environment, so the vertex program can compute its coordinates. `lightmaps_packed`:
/// a lightmap bundle then has coordinates of its own in the atlas.
bool vk_stage_computes_environment(const ShaderPass& stage, vk_shader_type type, bool lightmaps_packed);
/// The "+env" twin of the program: bundle 0's coordinates are no longer uploaded.
void vk_promote_to_environment(vk_stage_program& program);

/// Chooses and registers the pipelines of every stage of a finished shader.
void vk_select_stage_pipelines(Shader& shader);
