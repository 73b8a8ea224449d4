/*
 * Packs one frame's camera, sun, counts and shading settings into the push-constant block. The
 * result depends on the arguments alone. Numeric settings are forced into range here, while the
 * camera, sun vectors and counts pass through unchanged, so their callers must supply usable
 * values.
 */
#include "renderer/rtx/raytrace/dispatch_rules.h"

#include <algorithm>

namespace {

// These limits must agree with the ranges stated beside the fields of RtPushConstants; a new debug
// view or mode stays unreachable until its limit is raised.
constexpr int kMaxDebugView = 10;
constexpr int kMaxShadowMode = 2, kMaxRefractiveMode = 2;
constexpr float kMinIor = 1.0f, kMaxIor = 2.5f;

void Put(float (&out)[4], Vec3 xyz, float w) {
    out[0] = xyz.x;
    out[1] = xyz.y;
    out[2] = xyz.z;
    out[3] = w;
}

// Sets only a lower bound: -0.5 becomes 0, while 8 stays 8.
float AtLeastZero(float value) { return std::max(value, 0.0f); }

}  // namespace

RtPushConstants rtx_push_constants(const RtShadingSettings& settings, const RtCamera& camera, uint32_t trace_width,
                                   uint32_t trace_height, Vec3 sun_direction, Vec3 sun_color,
                                   const RtFrameCounts& counts) {
    RtPushConstants block{};
    // Bounded once because the block carries it twice, in sunColorIntensity's w and in
    // sunIntensity, and the two must agree.
    const float sun_intensity = AtLeastZero(settings.sun_intensity);
    Put(block.cameraOriginTanHalfFovX, camera.origin, camera.tan_half_fov_x);
    Put(block.cameraForwardTanHalfFovY, camera.forward, camera.tan_half_fov_y);
    Put(block.cameraRightWidth, camera.right, float(trace_width));
    Put(block.cameraUpHeight, camera.up, float(trace_height));
    Put(block.sunDirection, sun_direction, 0.0f);
    Put(block.sunColorIntensity, sun_color, sun_intensity);
    block.debugMode = uint32_t(std::clamp(settings.debug_visualizer, 0, kMaxDebugView));
    block.frameIndex = counts.frame;
    block.activeInstances = counts.instances;
    block.lightCount = counts.lights;
    block.worldMaterialCount = counts.world_materials;
    block.dynamicMaterialCount = counts.dynamic_materials;
    // Out-of-range modes go to the nearest end: 5 becomes 2 (soft), -1 becomes 0 (no shadow rays).
    block.shadowMode = std::clamp(settings.shadow_mode, 0, kMaxShadowMode);
    block.shadowSoftness = AtLeastZero(settings.shadow_softness);
    block.indirectStrength = AtLeastZero(settings.indirect_strength);
    block.reflectionStrength = AtLeastZero(settings.reflection_strength);
    block.skyIntensity = AtLeastZero(settings.sky_intensity);
    block.refractionIor = std::clamp(settings.refractive_ior, kMinIor, kMaxIor);
    block.sunIntensity = sun_intensity;
    block.refractiveMode = std::clamp(settings.refractive_mode, 0, kMaxRefractiveMode);
    block.indirectBounce = settings.indirect_bounce ? 1 : 0;
    return block;
}
