#version 460
#extension GL_EXT_ray_tracing : require
#extension GL_GOOGLE_include_directive : require
// A shadow ray that reaches its end unblocked.

#include "rt_payloads.glsl"

layout(location = RT_PAYLOAD_SHADOW) rayPayloadInEXT uint payloadShadow;

const uint SHADOW_UNOCCLUDED = 1u;

void main() { payloadShadow = SHADOW_UNOCCLUDED; }
