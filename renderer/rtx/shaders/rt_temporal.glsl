// The temporal state of the trace: the previous camera, exposure, and the filter, tone and readability settings.
#ifndef ZARN_RT_TEMPORAL_GLSL
#define ZARN_RT_TEMPORAL_GLSL

#include "rt_common.glsl"

layout(std430, set = RT_SET, binding = RT_BINDING_TEMPORAL) readonly buffer RtTemporalParamsBuffer {
    vec4 prevCameraOriginTanHalfFovX;
    vec4 prevCameraForwardTanHalfFovY;
    vec4 prevCameraRightWidth;
    vec4 prevCameraUpHeight;
    // xyz how far the dynamic geometry moved since the last frame, w this frame's exposure.
    vec4 dynamicMotionAndExposure;
    // x history weight, y clamp width, z depth rejection, w motion rejection.
    vec4 temporalParams0;
    // x depth sigma, y normal power, z firefly threshold, w firefly strength.
    vec4 denoiseParams;
    // x lowest and y highest exposure, z adaptation speed, w how much of the dynamic motion is undone.
    vec4 exposureParams;
    // x raster reference, y brightness, z shadow strength.
    vec4 legacyColorParams;
    // x lift, y contrast, z saturation, w shadow floor.
    vec4 readabilityParams;
    // x temporal on, y spatial filter on, z tone-map operator, w flags.
    uvec4 modes;
} u_temporal;

// Flags of modes.w.
#define RT_FLAG_HISTORY_VALID 0x1u
#define RT_FLAG_HISTORY_RESET 0x2u
#define RT_FLAG_PARTICLE_VOLUME 0x8u
#define RT_FLAG_RASTER_REFERENCE 0x10u
#define RT_FLAG_SCENE_LINEAR 0x20u

#endif
