#pragma once

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/draw/geometry.h"
#include "renderer/vulkan/resources/descriptors.h"

struct PassTexture;
struct ShaderPass;

// A batch is drawn stage by stage: each with its images, coordinates, colours, uniform block and pipeline, then the
// projected lights and the fog pass.

/// The flush target of an ordinary batch.
void RB_DrawBatchStages();
void RB_DrawShaderStages(bool fog_blended);
/// The set to bind for a bundle: its cinematic, the screen map, its animation frame or its image.
VkDescriptorSet RB_StageImageDescriptor(const PassTexture& bundle);

/// The stage block's fog members; false when the batch has no fog to draw.
bool RB_SetupFogUniforms(UBO& block);
void RB_SetupTexFactors(UBO& block, const ShaderPass& stage);
/// The depth-fade members and slot 2; false when the stage leaves them alone.
bool RB_SetupDepthFade(UBO& block, const ShaderPass* stage, vk_material_descriptors& material);
/// The stage and the device allow a depth fade, whatever the view.
bool RB_StageCanFade(const ShaderPass* stage);
/// The view has a scene depth captured for it to fade against.
bool RB_ViewCanFade();
/// The fade members of the shader's depth fade, with the near plane at `near_distance`.
void RB_WriteDepthFade(UBO& block, float near_distance);

/// The one stage block, kept between stages: what a stage does not write, it takes from the one before.
UBO& RB_StageUniforms();
