#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"

// The front end's matrix and depth-range calls, on the Vulkan back end: each is kept, and the draw's transform is
// pushed again from them.

namespace {

Matrix4 modelView;
Matrix4 projection;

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

const Matrix4& vk_current_model_view() { return modelView; }
const Matrix4& vk_current_projection() { return projection; }

void Backend_SetDepthRange(DepthRange range) { vk_batch.draw_depth_range = KindOf(range); }

void Backend_LoadModelView(const Matrix4& matrix) {
    modelView = matrix;
    vk_push_transform(nullptr);
}

void Backend_LoadProjection(const Matrix4& matrix) {
    projection = matrix;
    vk_push_transform(nullptr);
}
