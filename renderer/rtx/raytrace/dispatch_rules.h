#pragma once

#include <cstddef>
#include <cstdint>

#include "base/math/vec3.h"
#include "renderer/rtx/raytrace/temporal_rules.h"

// What every tracing stage is told of the frame through its push constants.

/// The push-constant block of the tracing stages.
struct RtPushConstants {
    /// xyz the view origin, w tan(fov_x / 2).
    float cameraOriginTanHalfFovX[4];
    /// xyz the forward axis, w tan(fov_y / 2).
    float cameraForwardTanHalfFovY[4];
    /// xyz the right axis, w the trace width in pixels.
    float cameraRightWidth[4];
    /// xyz the up axis, w the trace height in pixels.
    float cameraUpHeight[4];
    /// xyz towards the sun, w 0.
    float sunDirection[4];
    /// rgb the sun's colour, w its intensity.
    float sunColorIntensity[4];
    /// 0 for the shaded image, 1..10 for one of the debug views.
    uint32_t debugMode;
    uint32_t frameIndex;
    uint32_t activeInstances;
    uint32_t lightCount;
    uint32_t worldMaterialCount;
    uint32_t dynamicMaterialCount;
    /// 0 no shadow rays, 1 hard, 2 soft.
    int32_t shadowMode;
    float shadowSoftness;
    float indirectStrength;
    float reflectionStrength;
    float skyIntensity;
    /// Index of refraction of refractive surfaces, 1..2.5.
    float refractionIor;
    float sunIntensity;
    /// 0 off, 1 and 2 the two refraction looks.
    int32_t refractiveMode;
    /// 1 when one bounce of indirect light is traced.
    uint32_t indirectBounce;
};
static_assert(sizeof(RtPushConstants) == 156);
static_assert(offsetof(RtPushConstants, debugMode) == 96);
static_assert(offsetof(RtPushConstants, shadowMode) == 120);
static_assert(offsetof(RtPushConstants, indirectBounce) == 152);

/// The shading settings of the block; each member starts at its value when unregistered.
struct RtShadingSettings {
    int debug_visualizer = 0;
    float sun_intensity = 1.0f;
    int shadow_mode = 2;
    float shadow_softness = 0.25f, indirect_strength = 0.35f, reflection_strength = 1.0f, sky_intensity = 1.0f;
    float refractive_ior = 1.33f;
    int refractive_mode = 1;
    bool indirect_bounce = true;
};

/// The frame's counts the shaders bound their loops with.
struct RtFrameCounts {
    uint32_t frame, instances, lights, world_materials, dynamic_materials;
};

RtPushConstants rtx_push_constants(const RtShadingSettings& settings, const RtCamera& camera, uint32_t trace_width,
                                   uint32_t trace_height, Vec3 sun_direction, Vec3 sun_color,
                                   const RtFrameCounts& counts);
