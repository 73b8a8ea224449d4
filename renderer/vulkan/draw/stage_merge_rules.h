#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "renderer/common/shaders/shader_pass.h"

// Stages that one pipeline of several textures can draw at once are merged while a shader is finished.

/// How a further bundle of a merged stage is combined with those before it: 0 for none, else one of these.
enum class vk_multitexture_mode : uint8_t {
    kNone = 0,
    kModulate = 6,
    kAdd = 7,
    /// kAdd where the first bundle's colour is not plain identity.
    kAddColored = 8,
    /// kModulate and kAdd where the two bundles' colour or alpha generators differ.
    kModulateSplitColors = 9,
    kAddSplitColors = 10,
    kBlendAlpha = 11,
    kBlendOneMinusAlpha = 12,
    kMixAlpha = 13,
    kMixOneMinusAlpha = 14,
    kMixSourceColor = 15,
};

/// Of bundles 1 and 2 of a stage.
using vk_stage_modes = std::array<vk_multitexture_mode, 2>;

/// What the merge leaves of a stage for its pipelines: the modes of its further bundles, and the fog colour
/// adjustment that bundle 1 brought from the stage it was.
struct vk_stage_merge {
    vk_stage_modes modes{};
    FogAdjust second_fog_adjust = FogAdjust::kNone;
};

/// Merges what can be merged, moving the later stages down; `merges` gets what each stage keeps of it. Three
/// textures in a stage take 8 texture units. Returns the stages left.
int vk_collapse_stages(std::span<ShaderPass> stages, std::span<vk_stage_merge> merges, int texture_units);
