// What the ray-tracing programs share: the payloads, the frame's push constants and the helpers of shading.
#ifndef ZARN_RT_COMMON_GLSL
#define ZARN_RT_COMMON_GLSL

#include "rt_payloads.glsl"

layout(push_constant) uniform RtPushConstants {
    vec4 cameraOriginTanHalfFovX;
    vec4 cameraForwardTanHalfFovY;
    vec4 cameraRightWidth;
    vec4 cameraUpHeight;
    vec4 sunDirection;
    vec4 sunColorIntensity;
    uint debugMode;
    uint frameIndex;
    uint activeInstances;
    uint lightCount;
    uint worldMaterialCount;
    uint dynamicMaterialCount;
    int shadowMode;
    float shadowSoftness;
    float indirectStrength;
    float reflectionStrength;
    float skyIntensity;
    float refractionIor;
    float sunIntensity;
    int refractiveMode;
    uint indirectBounce;
};

// Debug views: 1..8 colour the surfaces in the closest-hit program, 9 and 10 show the temporal state.
#define RT_DEBUG_INSTANCE 1u
#define RT_DEBUG_BARYCENTRICS 2u
#define RT_DEBUG_NORMAL 3u
#define RT_DEBUG_ALBEDO 4u
#define RT_DEBUG_ROUGHNESS 5u
#define RT_DEBUG_EMISSIVE 6u
#define RT_DEBUG_LIGHT_COUNT 7u
#define RT_DEBUG_METALLIC 8u
#define RT_DEBUG_MOTION 9u
#define RT_DEBUG_HISTORY 10u

bool SurfaceDebugView() { return debugMode >= RT_DEBUG_INSTANCE && debugMode <= RT_DEBUG_METALLIC; }
bool TemporalDebugView() { return debugMode == RT_DEBUG_MOTION || debugMode == RT_DEBUG_HISTORY; }

const float PI = 3.14159265358979;
const vec3 LUMA_WEIGHTS = vec3(0.2126, 0.7152, 0.0722);

float luminance(vec3 v) { return max(dot(v, LUMA_WEIGHTS), 0.0); }

bool IsFiniteVector(vec3 v) { return !any(isnan(v)) && !any(isinf(v)); }

vec3 safe_normalize(vec3 v, vec3 fallback) {
    float lengthSquared = dot(v, v);
    if (!(lengthSquared > 0.0) || !IsFiniteVector(v)) return fallback;
    return v / sqrt(lengthSquared);
}

uint hash_u32(uint x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// 24 random bits as a number in 0..1.
const uint RAND_BITS_MASK = 0xFFFFFFu;
const float RAND_SCALE = 1.0 / 16777216.0;

float rand01(inout uint state) {
    state = hash_u32(state);
    return float(state & RAND_BITS_MASK) * RAND_SCALE;
}

void basis_from_dir(vec3 n, out vec3 tangent, out vec3 bitangent) {
    vec3 up = abs(n.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    tangent = safe_normalize(cross(up, n), vec3(1.0, 0.0, 0.0));
    bitangent = cross(n, tangent);
}

const float MIN_CONE_ANGLE = 0.0001;

vec3 sample_cone(vec3 dir, float angle, inout uint state) {
    vec3 axis = normalize(dir);
    if (angle <= MIN_CONE_ANGLE) return axis;
    float u = rand01(state);
    float v = rand01(state);
    float cosTheta = mix(cos(angle), 1.0, u);
    float sinTheta = sqrt(max(1.0 - cosTheta * cosTheta, 0.0));
    float phi = 2.0 * PI * v;
    vec3 tangent, bitangent;
    basis_from_dir(axis, tangent, bitangent);
    return normalize(tangent * cos(phi) * sinTheta + bitangent * sin(phi) * sinTheta + axis * cosTheta);
}

vec3 SunDirection() { return safe_normalize(sunDirection.xyz, vec3(0.0, 0.0, 1.0)); }

// The sun's disk: a tight lobe around its direction.
const float SUN_DISK_POWER = 320.0;

float SunDisk(vec3 d) { return pow(max(dot(d, SunDirection()), 0.0), SUN_DISK_POWER); }

#endif
