/*
 * Maps one of four depth-fade outcomes to writes in the uniform block and a binding of
 * kSlotTexture1. The outcomes that return true set both together, so the fade figures and the
 * bound depth image always belong to the same decision.
 */
#include "renderer/rtx/draw/depth_fade.h"

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/resources/depth_rules.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/stages.h"

bool rtx_setup_depth_fade(UBO& block, const ShaderPass* stage, vk_material_descriptors&) {
    const bool stage_can_fade = RB_StageCanFade(stage);
    const float near_distance = R_NearDistance();
    // The && means RB_ViewCanFade is asked only about a stage that can fade.
    switch (rtx_depth_fade_outcome_for(stage_can_fade, stage_can_fade && RB_ViewCanFade(), near_distance,
                                       backEnd.view.farDistance)) {
        case rtx_depth_fade_outcome::kUntouched: return false;
        case rtx_depth_fade_outcome::kViewCannotFade:
            // Zeroing drops whatever fade figures the block held before, which would otherwise go
            // on to this draw.
            block.depthFadeInfo = {};
            // The pipeline samples the depth all the same; the draw binds an empty slot with a stand-in image.
            vk_set_descriptor_slot(kSlotTexture1, vk_depth_texture_ready() ? vk.depth_fade_descriptor : VK_NULL_HANDLE);
            return true;
        case rtx_depth_fade_outcome::kNearPlaneOutOfRange:
            block.depthFadeInfo = {};
            vk_set_descriptor_slot(kSlotTexture1, vk.depth_fade_descriptor);
            return true;
        case rtx_depth_fade_outcome::kFades:
            RB_WriteDepthFade(block, near_distance);
            vk_set_descriptor_slot(kSlotTexture1, vk.depth_fade_descriptor);
            return true;
    }
    // Reached only by a value outside the four cases; block and slot stay as they were.
    return false;
}
