#pragma once

#include "renderer/common/lights/dynamic_light.h"

// These two add a light to the scene, scaled and graded by the cvars. Null when it was not added.
DynamicLight* R_AddDynamicLightRecord(Vec3 origin, float intensity, Vec3 color);
DynamicLight* R_AddLinearLightRecord(Vec3 start, Vec3 end, float intensity, Vec3 color);

/// Each view needs lights of its own to hang its lit surfaces on. Copies as many as the frame has room for.
std::span<DynamicLight> R_CopyLightsForView(std::span<const DynamicLight> lights);

/// The light that directly follows the model of a muzzle flash, at the same place, is taken for the flash's own.
void R_WatchForMuzzleFlash(const refEntity& entity);
void R_ForgetMuzzleFlash();
/// The model table starts afresh: a handle may come to name another model.
void R_ForgetMuzzleFlashModels();

/// The limits of DynamicLight::shadowRange.
constexpr float kMinShadowRange = 64;
constexpr float kMaxShadowRange = 262144;
