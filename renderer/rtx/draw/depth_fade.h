#pragma once

struct ShaderPass;
struct UBO;
struct vk_material_descriptors;

/// A stage's depth fade in this module: a stage that cannot fade leaves the block and slot 2 as they are, a near
/// plane not in front of the far one zeroes the fade, and the scene depth goes straight into slot 2. False when the
/// stage leaves them alone.
bool rtx_setup_depth_fade(UBO& block, const ShaderPass* stage, vk_material_descriptors& material);
