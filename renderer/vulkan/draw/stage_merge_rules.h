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

/// Merges what can be merged, moving the later stages down; `modes` gets each stage's modes. Three textures in a
/// stage take 8 texture units. Returns the stages left.
int vk_collapse_stages(std::span<ShaderPass> stages, std::span<vk_stage_modes> modes, int texture_units);
