/*
 * Finds the window rectangle that a light can touch by projecting points and boxing them. One way
 * projects the corners of the box around the light's reach, the other the vertices of given
 * triangles; both then cut the result to the scissor of the back end's current view, which must be
 * set beforehand.
 */
#include "renderer/common/lights/light_scissor.h"

#include <algorithm>
#include <bitset>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

constexpr float kLeastClipW = 0.001f;

/// Widens a box of window coordinates. False for a point at or behind the eye.
bool IncludeOnScreen(Bounds& box, Vec3 point, const Matrix4& modelView) {
    const ViewSetup& view = backEnd.view;
    const Vec4 clip = R_ModelPointToClip(point, modelView, view.projection).clip;
    // Written as a negation so that a w that is not a number fails too.
    if (!(clip.w > kLeastClipW)) return false;
    const auto toWindow = [&](float value, int start, int size) {
        // Dividing by w gives -1 to 1 across the viewport: 0 in a viewport 640 wide that starts at
        // 0 lands on 320.
        return (value / clip.w * 0.5f + 0.5f) * static_cast<float>(size) + static_cast<float>(start);
    };
    box.Include(Vec3{toWindow(clip.x, view.viewport.x, view.viewport.width),
                     toWindow(clip.y, view.viewport.y, view.viewport.height), 0});
    return true;
}

/// The whole pixels that a box touches, inside the view's scissor.
PixelRect PixelsOf(const Bounds& box) {
    const PixelRect& limit = backEnd.view.scissor;
    const auto extent = [](float low, float high, int start, int size) {
        // A negative size counts as zero, which keeps the bounds of the clamps in order. A box
        // wholly outside the scissor ends up with both edges on one side of it, and so with no
        // width.
        const int end = start + std::max(size, 0);
        const int first = std::clamp(B_FloatToInt(low), start, end);
        return std::pair(first, std::clamp(B_FloatToInt(__builtin_ceilf(high)), first, end) - first);
    };
    const auto [x, width] = extent(box.mins.x, box.maxs.x, limit.x, limit.width);
    const auto [y, height] = extent(box.mins.y, box.maxs.y, limit.y, limit.height);
    return {x, y, width, height};
}

}  // namespace

PixelRect RB_LightScissor(const DynamicLight& light) {
    const Bounds reach = Bounds{Min(light.origin, light.end), Max(light.origin, light.end)}.Grown(light.radius);
    Bounds box = Bounds::Empty();
    for (int corner = 0; corner < kBoxCorners; ++corner) {
        // A corner behind the eye has no usable place on the screen, so the box could come out too
        // small; the whole scissor is the bound that still holds.
        if (!IncludeOnScreen(box, reach.Corner(corner), backEnd.view.world.modelView)) return backEnd.view.scissor;
    }
    return PixelsOf(box);
}

std::optional<PixelRect> RB_DlightScissorRect(std::span<const uint32_t> indexes) {
    constexpr float kMargin = 1;
    // Triangles share vertices, and each is projected once. Indexes must be below
    // SHADER_MAX_VERTEXES.
    std::bitset<SHADER_MAX_VERTEXES> seen;
    Bounds box = Bounds::Empty();
    for (const uint32_t index : indexes) {
        if (seen[index]) continue;
        seen[index] = true;
        // The batch's vertices are in the space of the current entity, hence its matrix and not
        // the world's.
        if (!IncludeOnScreen(box, tess.xyz[index].Xyz(), backEnd.orientation.modelView)) return std::nullopt;
    }
    const PixelRect area = PixelsOf(box.Grown(kMargin));
    return area.IsEmpty() ? std::nullopt : std::optional(area);
}
