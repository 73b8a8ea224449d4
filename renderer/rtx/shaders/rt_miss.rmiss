#version 460
#extension GL_EXT_ray_tracing : require
#extension GL_GOOGLE_include_directive : require
// A ray that leaves the world sees the sky: a gradient from the horizon up, and the sun's disk.

#include "rt_common.glsl"

layout(location = RT_PAYLOAD_RADIANCE) rayPayloadInEXT RtRadiancePayload payloadRadiance;

const vec3 SKY_HORIZON = vec3(0.055, 0.07, 0.09);
const vec3 SKY_ZENITH = vec3(0.32, 0.44, 0.67);

void main() {
    vec3 d = safe_normalize(gl_WorldRayDirectionEXT, vec3(1.0, 0.0, 0.0));
    float up = clamp(d.z * 0.5 + 0.5, 0.0, 1.0);
    payloadRadiance.color = mix(SKY_HORIZON, SKY_ZENITH, up) * skyIntensity +
                            sunColorIntensity.rgb * sunIntensity * SunDisk(d);
    payloadRadiance.hitT = 0.0;
    payloadRadiance.normal = vec3(0.0, 0.0, 1.0);
    payloadRadiance.flags = 0u;
    payloadRadiance.shadowFactor = 1.0;
    payloadRadiance.shadowResponse = 0.0;
    payloadRadiance.shadowLoss = vec3(0.0);
}
