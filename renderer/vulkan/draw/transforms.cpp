#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"
#include "renderer/vulkan/resources/area_rules.h"

// The front end's matrix and depth-range calls, on the Vulkan back end: each is kept, and the draw's transform is
// pushed again from them.

namespace {

/// The sky is drawn at the far end of the depth range, which is 0 with reversed depth.
constexpr vk_depth_range KindOf(DepthRange range) {
    switch (range) {
        case DepthRange::kWhole: return vk_depth_range::kFull;
        case DepthRange::kNearest: return vk_depth_range::kNearest;
        case DepthRange::kViewWeapon: return vk_depth_range::kWeapon;
        case DepthRange::kSky: return vk_depth_range::kFarthest;
    }
    return vk_depth_range::kFull;
}

}  // namespace

void Backend_SetDepthRange(DepthRange range) { vk_batch.draw_depth_range = KindOf(range); }

void Backend_LoadModelView(const Matrix4& matrix) {
    vk_set_model_view(matrix.data());
    vk_push_transform(nullptr);
}

void Backend_LoadProjection(const Matrix4& matrix) {
    // The sun's cascades keep forward depth; every other pass keeps it reversed.
    const bool reversed = vk.pass_kind != kPassCsmShadow;
    Matrix4 device{};
    vk_device_depth_projection(matrix.data(), reversed, device.data());
    vk_set_projection(device.data());
    vk_push_transform(nullptr);
}
