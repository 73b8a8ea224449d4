#include "renderer/common/scene/portal_outline.h"

#include <algorithm>

#include "base/scope_exit.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

/// An extent on one axis of the screen, in -1..1.
struct ScreenSpan {
    float low = 1;
    float high = -1;

    void Include(float value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }

    /// A point behind the eye has no place on the screen. It lies toward the side plane that it is farther outside.
    void IncludeBehindEye(float insideLowSide, float insideHighSide, bool lowWinsTie) {
        if (insideLowSide >= 0 && insideHighSide >= 0) return;
        const bool towardLow = insideLowSide == insideHighSide ? lowWinsTie : insideLowSide < insideHighSide;
        Include(towardLow ? -1 : 1);
    }

    /// The first pixel and the count.
    std::pair<int, int> Pixels(int size) const {
        const float half = static_cast<float>(size) / 2;
        const int first = B_FloatToInt((low + 1) * half - 0.5f);
        return {first, B_FloatToInt((high + 1) * half + 0.5f) - first};
    }
};

/// Has the tessellator shape the surface, as it would be drawn for the current view.
void Tessellate(const DrawSurface& entry, const ViewOrientation& orientation) {
    // Render commands that were flushed in the middle of the frame may have left a batch open.
    if (tess.indexCount > 0) RB_EndSurface();

    const ScopeExit restore([entity = backEnd.entity, space = backEnd.orientation, view = backEnd.view] {
        backEnd.entity = entity;
        backEnd.orientation = space;
        backEnd.view = view;
    });
    const auto [shader, entityNumber, fogIndex, dlit] = R_UnpackSortKey(entry.key);
    backEnd.entity = entityNumber == kWorldEntityNumber ? &backEnd.worldEntity : &frontEnd.scene.entities[entityNumber];
    backEnd.orientation = orientation;
    backEnd.view = frontEnd.view;

    R_BeginTessSurface(*shader, fogIndex);
    tess.worldBufferAllowed = false;
    tess.needsNormals = true;
    RB_TessSurface(*entry.surface);
}

/// One bit for each plane of the clip volume that the point is outside.
unsigned OutsideBits(const Vec4& clip) {
    unsigned bits = 0;
    for (size_t axis = 0; axis < 3; ++axis)
        bits = bits << 2 | (clip[axis] >= clip.w ? 1 : clip[axis] <= -clip.w ? 2 : 0);
    return bits;
}

/// False when all of the batch is off the same side of the screen.
bool R_PortalScissorRect(const ViewOrientation& orientation, PixelRect& area) {
    const ViewSetup& view = frontEnd.view;
    unsigned allOutside = ~0u;
    ScreenSpan x, y;
    for (const Vec4& vertex : std::span(tess.xyz).first(tess.vertexCount)) {
        const Vec4 clip = R_ModelPointToClip(vertex.Xyz(), orientation.modelView, view.projection).clip;
        allOutside &= OutsideBits(clip);
        if (clip.w > 0) {
            x.Include(B_ClampFloat(-1, 1, clip.x / clip.w));
            y.Include(B_ClampFloat(-1, 1, clip.y / clip.w));
            continue;
        }
        const Vec3 point = orientation.ToWorld(vertex.Xyz());
        const auto inside = [&](FrustumPlane plane) { return view.frustum[plane].DistanceTo(point); };
        x.IncludeBehindEye(inside(kFrustumLeft), inside(kFrustumRight), true);
        y.IncludeBehindEye(inside(kFrustumBottom), inside(kFrustumTop), false);
    }
    const auto [left, width] = x.Pixels(view.viewport.width);
    const auto [bottom, height] = y.Pixels(view.viewport.height);
    area = {B_WrappingAdd(view.viewport.x, left), B_WrappingAdd(view.viewport.y, bottom), std::max(width, 0),
            std::max(height, 0)};
    return allOutside == 0;
}

}  // namespace

PortalOutline R_TracePortalOutline(const DrawSurface& entry, const ViewOrientation& orientation) {
    // Shaping these has effects beyond the batch, and they have no plane to look through.
    if (entry.surface->kind == SK_ENTITY || entry.surface->kind == SK_FLARE) return {};
    Tessellate(entry, orientation);
    const ScopeExit discard([] { tess.Empty(); });

    PortalOutline outline{};
    if (!R_PortalScissorRect(orientation, outline.area)) return {};
    for (int i = 0; i < tess.indexCount; i += 3) {
        const uint32_t vertex = tess.indexes[i];
        const Vec3 fromEye = tess.xyz[vertex].Xyz() - orientation.viewOrigin;
        outline.visible |= Dot(fromEye, tess.normal[vertex].Xyz()) < 0;
        outline.inRange |= LengthSquared(fromEye) <= Square(tess.shader->portalRange);
    }
    return outline;
}
