#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/world/world_surface.h"

// Which dynamic lights reach the surfaces of the world and of brush models. The lights are in the surface's space.

/// Keeps those bits of a mask whose index passes the test.
template <std::unsigned_integral Mask, typename Test>
Mask R_FilterLights(Mask mask, Test keep) {
    for (Mask rest = mask; rest; rest &= rest - 1) {
        const int index = std::countr_zero(rest);
        if (!keep(index)) mask &= ~(Mask{1} << index);
    }
    return mask;
}

/// A mask of as many lights as it has bits for.
template <std::unsigned_integral Mask = uint32_t>
constexpr Mask R_AllLights(size_t count) {
    return count >= std::numeric_limits<Mask>::digits ? ~Mask{0} : (Mask{1} << count) - 1;
}

// Walks of the tree ask these of thousands of nodes and surfaces a view, so they are built into them.

/// Which sides of a plane the light reaches.
inline BoxSide R_LightSides(const DynamicLight& light, const ClipPlane& plane) {
    const auto [least, greatest] = std::minmax({plane.DistanceTo(light.localOrigin), plane.DistanceTo(light.localEnd)});
    return least > light.radius ? kBoxInFront : greatest < -light.radius ? kBoxBehind : kBoxOnBothSides;
}
/// Whether the light, of the reach that R_LightReach gives, misses a surface of the world.
inline bool R_LightCullsSurface(const Surface& surface, const DynamicLight& light, const Bounds& reach) {
    if (!R_IsWorldGeometry(surface)) return false;
    if (!reach.Overlaps(surface.As<WorldGeometry>().bounds)) return true;
    return surface.kind == SK_FACE && R_LightSides(light, surface.As<PlanarSurface>().plane) != kBoxOnBothSides;
}
/// The same, with the reach worked out here.
bool R_LightCullsSurface(const Surface& surface, const DynamicLight& light);

/// Those of the scene's projected lights in `mask` that reach the surface.
uint32_t R_ProjectedLightsOnSurface(const WorldSurface& surface, uint32_t mask);
/// Hands the scene's projected lights to the back end.
void R_PackDlightsForGpu(std::span<const DynamicLight> lights);

/// Whether the surfaces of a shader are drawn again for each per-pixel light that reaches them.
bool R_ShaderTakesLitPasses(const Shader& shader);
/// Puts a surface that the view has queued on the light's list, if the light, of that reach, reaches it.
void R_AddLitSurface(const WorldSurface& surface, DynamicLight& light, const Bounds& reach);
/// Whether a surface of the world takes lit passes in the view numbered `viewCount`. Whether the view queued it was
/// settled when it first met it, before its first lit passes: one that it did not queue takes none now or later in the
/// view.
inline bool R_TakesLitPassesInView(const SurfaceSight& sight, int viewCount) {
    return sight.takesLitPasses && sight.queuedInView == viewCount;
}
/// The same as R_AddLitSurface, for a surface that takes lit passes in this view, and for those of the view's lights in
/// `mask` that have not met it yet. `reaches` holds the reach of each of the view's lights.
void R_AddSurfaceLitPasses(WorldSurface& surface, uint64_t mask, std::span<const Bounds> reaches);
