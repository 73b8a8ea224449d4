#pragma once

#include <bit>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/world/world_surface.h"

// Which dynamic lights reach the surfaces of the world and of brush models. The lights are in the surface's space.

/// Keeps those bits of a mask whose index passes the test.
template <typename Test>
uint32_t R_FilterLights(uint32_t mask, Test keep) {
    for (uint32_t rest = mask; rest; rest &= rest - 1) {
        const int index = std::countr_zero(rest);
        if (!keep(index)) mask &= ~(1u << index);
    }
    return mask;
}

/// A mask of as many lights as have bits.
constexpr uint32_t R_AllLights(size_t count) { return count >= kMaxMaskedLights ? ~0u : (1u << count) - 1; }

/// Which sides of a plane the light reaches.
BoxSide R_LightSides(const DynamicLight& light, const ClipPlane& plane);
bool R_LightCullsSurface(const Surface& surface, const DynamicLight& light);
/// The same, with the light's reach (R_LightReach) worked out before.
bool R_LightCullsSurface(const Surface& surface, const DynamicLight& light, const Bounds& reach);

/// Those of the scene's projected lights in `mask` that reach the surface.
uint32_t R_ProjectedLightsOnSurface(const WorldSurface& surface, uint32_t mask);
/// Hands the scene's projected lights to the back end.
void R_PackDlightsForGpu(std::span<const DynamicLight> lights);

/// Whether the surfaces of a shader are drawn again for each per-pixel light that reaches them.
bool R_ShaderTakesLitPasses(const Shader& shader);
/// Puts a surface that the view has queued on the light's list, if the light, of that reach, reaches it.
void R_AddLitSurface(const WorldSurface& surface, DynamicLight& light, const Bounds& reach);
/// The same for those of the view's lights in `mask` that have not met this surface of the world yet. `reaches`
/// holds the reach of each light that a mask can name.
void R_AddSurfaceLitPasses(WorldSurface& surface, const SurfaceSight& sight, uint32_t mask,
                           std::span<const Bounds> reaches);
