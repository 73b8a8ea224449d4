#version 460
#extension GL_EXT_ray_tracing : require
#extension GL_EXT_nonuniform_qualifier : require
#extension GL_GOOGLE_include_directive : require
// Shades the nearest hit: direct light from the frame's lights with shadow rays, a glossy reflection and a diffuse
// term from the sky, emission, and the looks of particles and translucent surfaces.

#include "rt_geometry.glsl"

layout(set = RT_SET, binding = RT_BINDING_TLAS) uniform accelerationStructureEXT u_tlas;

struct RtLight {
    // xyz the position or a segment's start, w the radius.
    vec4 positionRadius;
    // rgb the colour, w the type.
    vec4 colorType;
    // xyz a directional light's direction or a segment's end, w the softness of its shadows.
    vec4 directionSoftness;
    // x the flags.
    uvec4 metadata;
};

layout(std430, set = RT_SET, binding = RT_BINDING_LIGHTS) readonly buffer RtLights {
    RtLight lights[];
} u_lights;

#include "rt_temporal.glsl"

layout(location = RT_PAYLOAD_RADIANCE) rayPayloadInEXT RtRadiancePayload payloadRadiance;
layout(location = RT_PAYLOAD_SHADOW) rayPayloadEXT uint payloadShadow;
hitAttributeEXT vec2 barycentrics;


#define LIGHT_CASTS_SHADOWS 0x1u
#define LIGHT_SHADOW_ONLY 0x2u
const float LIGHT_DIRECTIONAL_FROM = 0.5;
const float LIGHT_SEGMENT_FROM = 1.5;

#define SHADOW_HARD 1
#define SHADOW_SOFT 2
#define REFRACT_BEND 2

const float SHADOW_T_MIN = 0.01;
const float FAR_T = 100000.0;
// Shadow rays leave the surface this far along its normal, and stop this short of a light.
const float SURFACE_OFFSET = 0.01;
const float LIGHT_END_MARGIN = 0.02;
const float MIN_LIGHT_RADIUS = 0.001;
const float MIN_LIGHT_DISTANCE = 0.0001;
const float MIN_SEGMENT_LENGTH_SQUARED = 1e-6;
// The half-angle of a soft shadow's cone per unit of softness.
const float DIRECTIONAL_CONE = 0.02;
const float LOCAL_CONE = 0.18;
const float MIN_VISIBILITY = 0.001;
const float MIN_DIVISOR = 1e-5;
const uint GOLDEN_RATIO_BITS = 0x9E3779B9u;

float trace_shadow_visibility(vec3 origin, vec3 dir, float maxT) {
    payloadShadow = 0u;
    traceRayEXT(u_tlas, gl_RayFlagsTerminateOnFirstHitEXT | gl_RayFlagsSkipClosestHitShaderEXT, RT_CULL_ALL,
                RT_HIT_GROUP, RT_HIT_STRIDE, RT_MISS_SHADOW, origin, SHADOW_T_MIN, dir, maxT, RT_PAYLOAD_SHADOW);
    return float(payloadShadow);
}

uint hash_world_cell(vec3 p) {
    uvec3 cell = uvec3(ivec3(floor(p * 0.25)));
    uint h = hash_u32(cell.x * 73856093u);
    h = hash_u32(h ^ cell.y * 19349663u);
    return hash_u32(h ^ cell.z * 83492791u);
}

vec3 hash_color(uint v) {
    uint x = v * 1664525u + 1013904223u;
    return vec3(x & 255u, (x >> 8) & 255u, (x >> 16) & 255u) / 255.0;
}

vec3 heatmap(float t) {
    t = clamp(t, 0.0, 1.0);
    return vec3(smoothstep(0.45, 1.0, t), smoothstep(0.0, 0.65, t) * (1.0 - smoothstep(0.65, 1.0, t)),
                1.0 - smoothstep(0.0, 0.55, t));
}

vec3 sample_cosine_hemisphere(vec3 n, inout uint state) {
    float u1 = rand01(state);
    float u2 = rand01(state);
    float r = sqrt(u1);
    float theta = 2.0 * PI * u2;
    vec3 tangent, bitangent;
    basis_from_dir(n, tangent, bitangent);
    return normalize(tangent * r * cos(theta) + bitangent * r * sin(theta) + n * sqrt(1.0 - u1));
}

const vec3 GROUND_COLOR = vec3(0.04, 0.05, 0.07);
const vec3 ZENITH_COLOR = vec3(0.24, 0.33, 0.52);

vec3 evaluate_environment(vec3 d) {
    float up = clamp(d.z * 0.5 + 0.5, 0.0, 1.0);
    vec3 sun = max(sunColorIntensity.rgb * sunIntensity, 0.0);
    vec3 tint = sun / max(luminance(sun), 0.0001);
    vec3 bottom = mix(GROUND_COLOR, tint * 0.07, 0.55);
    vec3 top = mix(ZENITH_COLOR, tint * 0.3, 0.75);
    vec3 sky = mix(bottom, top, up) * skyIntensity;
    return sky + sun * SunDisk(d);
}

float DistributionGgx(float NdotH, float roughness) {
    float a = roughness * roughness;
    float a2 = a * a;
    float d = NdotH * NdotH * (a2 - 1.0) + 1.0;
    return a2 / max(PI * d * d, MIN_DIVISOR);
}

float GeometryTerm(float x, float k) { return x / max(x * (1.0 - k) + k, MIN_DIVISOR); }

float GeometrySmith(float NdotV, float NdotL, float roughness) {
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    return GeometryTerm(NdotV, k) * GeometryTerm(NdotL, k);
}

vec3 Fresnel(float cosine, vec3 f0) { return f0 + (1.0 - f0) * pow(1.0 - cosine, 5.0); }

// What the shading of one hit works with.
struct Surface {
    vec3 position;
    vec3 N;
    vec3 V;
    vec3 albedo;
    vec3 emissive;
    vec3 f0;
    float alpha;
    float baseAlpha;
    float roughness;
    float metallic;
};

vec4 UnpackColor(uint packed) {
    return vec4(packed & 255u, (packed >> 8) & 255u, (packed >> 16) & 255u, packed >> 24) / 255.0;
}

float estimate_albedo_lod(RtTriangle t, vec3 normal, sampler2D image) {
    vec2 size = vec2(textureSize(image, 0));
    float levels = float(textureQueryLevels(image));
    float worldArea = length(cross(t.v[1].xyz.xyz - t.v[0].xyz.xyz, t.v[2].xyz.xyz - t.v[0].xyz.xyz));
    vec2 e1 = t.v[1].texCoord - t.v[0].texCoord;
    vec2 e2 = t.v[2].texCoord - t.v[0].texCoord;
    float uvArea = abs(e1.x * e2.y - e1.y * e2.x);
    float texelsPerUnit = sqrt(uvArea * size.x * size.y / max(worldArea, 1e-6));
    float footprint = 2.0 * gl_HitTEXT * max(cameraForwardTanHalfFovY.w, 0.0001) / max(cameraUpHeight.w, 1.0);
    float viewCosine = max(abs(dot(normal, -gl_WorldRayDirectionEXT)), 0.2);
    return clamp(log2(max(texelsPerUnit * footprint / viewCosine, 1.0)) - 2.0, 0.0, levels - 1.0);
}

bool HasFlag(RtGpuMaterial material, uint flag) { return (material.metadata.x & flag) != 0u; }

const float MIN_ROUGHNESS = 0.04;
const float MIN_PROXY_TINT = 0.05;
const float DIELECTRIC_F0 = 0.04;

Surface ShadeInputs(RtTriangle t) {
    vec3 w = Weights(barycentrics);
    Surface s;
    s.position = t.v[0].xyz.xyz * w.x + t.v[1].xyz.xyz * w.y + t.v[2].xyz.xyz * w.z;
    vec3 normal = safe_normalize(t.v[0].normal.xyz * w.x + t.v[1].normal.xyz * w.y + t.v[2].normal.xyz * w.z,
                                 vec3(0.0, 0.0, 1.0));
    vec3 vertexColor = (UnpackColor(t.v[0].color) * w.x + UnpackColor(t.v[1].color) * w.y +
                        UnpackColor(t.v[2].color) * w.z).rgb;
    RtGpuMaterial m = t.material;
    vec4 texel = vec4(1.0);
    if (HasTexture(m)) {
        int index = m.textureInfo.x;
        float lod = estimate_albedo_lod(t, normal, u_sceneTextures[nonuniformEXT(index)]);
        texel = textureLod(u_sceneTextures[nonuniformEXT(index)], InterpolateTexCoord(t, w), lod);
        if (m.metadata.y == RT_COLOR_SPACE_SRGB) texel.rgb = pow(max(texel.rgb, 0.0), vec3(SRGB_DECODE_POWER));
    }
    s.albedo = m.baseColor.rgb * texel.rgb;
    s.baseAlpha = m.baseColor.a;
    s.alpha = clamp(m.baseColor.a * texel.a, 0.0, 1.0);
    s.roughness = clamp(m.pbrParams.x, MIN_ROUGHNESS, 1.0);
    s.metallic = clamp(m.pbrParams.y, 0.0, 1.0);
    s.emissive = m.emissiveColorScale.rgb * m.emissiveColorScale.w;
    if (HasFlag(m, RT_MAT_PROXY)) {
        vec3 tint = max(vertexColor, MIN_PROXY_TINT);
        s.albedo *= tint;
        s.emissive *= tint;
    }
    s.albedo = clamp(s.albedo, 0.0, 1.0);
    s.V = safe_normalize(-gl_WorldRayDirectionEXT, vec3(0.0, 0.0, 1.0));
    s.N = dot(normal, s.V) < 0.0 ? -normal : normal;
    s.f0 = mix(vec3(DIELECTRIC_F0), s.albedo, s.metallic);
    return s;
}

// Where a light reaches the point from, how strongly, and how far a shadow ray must go.
struct LightSample {
    vec3 L;
    float scale;
    float maxT;
};

bool SampleLight(RtLight light, vec3 P, out LightSample result) {
    float type = light.colorType.w;
    if (type >= LIGHT_DIRECTIONAL_FROM && type < LIGHT_SEGMENT_FROM) {
        result = LightSample(safe_normalize(light.directionSoftness.xyz, vec3(0.0, 0.0, 1.0)), 1.0, FAR_T);
        return true;
    }
    vec3 position = light.positionRadius.xyz;
    if (type >= LIGHT_SEGMENT_FROM) {
        vec3 segment = light.directionSoftness.xyz - position;
        float lengthSquared = dot(segment, segment);
        if (lengthSquared > MIN_SEGMENT_LENGTH_SQUARED)
            position += segment * clamp(dot(P - position, segment) / lengthSquared, 0.0, 1.0);
    }
    float radius = max(light.positionRadius.w, MIN_LIGHT_RADIUS);
    vec3 toLight = position - P;
    float dist = length(toLight);
    if (dist >= radius || dist <= MIN_LIGHT_DISTANCE) return false;
    float falloff = max(1.0 - dist / radius, 0.0);
    result = LightSample(toLight / dist, falloff * falloff / (1.0 + 2.0 * dist * dist / (radius * radius)),
                         dist - LIGHT_END_MARGIN);
    return true;
}

// The share of a light that reaches the point past the scene's occluders.
float LightVisibility(RtLight light, uint lightIndex, Surface s, LightSample l, uint geometrySeed, bool reference,
                      inout uint seed) {
    vec3 origin = s.position + SURFACE_OFFSET * s.N;
    if (shadowMode == SHADOW_HARD) return trace_shadow_visibility(origin, l.L, l.maxT);
    bool directional = light.colorType.w >= LIGHT_DIRECTIONAL_FROM && light.colorType.w < LIGHT_SEGMENT_FROM;
    float angle = clamp(light.directionSoftness.w, 0.0, 1.0) * (directional ? DIRECTIONAL_CONE : LOCAL_CONE);
    // Against a reference image every frame must see the same rays.
    uint lightSeed = hash_u32(geometrySeed ^ hash_u32((lightIndex + 1u) * GOLDEN_RATIO_BITS));
    float visibility = 0.0;
    for (int i = 0; i < 2; ++i) {
        vec3 dir = reference ? sample_cone(l.L, angle, lightSeed) : sample_cone(l.L, angle, seed);
        visibility += trace_shadow_visibility(origin, dir, l.maxT);
    }
    return visibility * 0.5;
}

vec3 LightContribution(Surface s, LightSample l, vec3 color) {
    float NdotL = dot(s.N, l.L);
    float NdotV = max(dot(s.N, s.V), 0.0);
    vec3 H = safe_normalize(s.V + l.L, s.N);
    vec3 F = Fresnel(max(dot(s.V, H), 0.0), s.f0);
    float D = DistributionGgx(max(dot(s.N, H), 0.0), s.roughness);
    float G = GeometrySmith(NdotV, NdotL, s.roughness);
    vec3 specular = F * D * G / max(4.0 * NdotV * NdotL, MIN_DIVISOR);
    vec3 kD = (1.0 - F) * (1.0 - s.metallic);
    return (kD * s.albedo / PI + specular) * color * l.scale * NdotL;
}

const float PARTICLE_MIN_DENSITY = 0.15;
const float PARTICLE_MAX_DENSITY = 0.9;
const float PARTICLE_BLEND = 0.65;
const float MIN_REFRACTED_LENGTH = 0.0001;

void main() {
    RtTriangle triangle = FetchTriangle(gl_InstanceCustomIndexEXT, uint(gl_PrimitiveID));
    RtGpuMaterial material = triangle.material;
    Surface s = ShadeInputs(triangle);

    bool reference = (u_temporal.modes.w & RT_FLAG_RASTER_REFERENCE) != 0u;
    uint geometrySeed = uint(gl_PrimitiveID) * 7477u + uint(gl_InstanceCustomIndexEXT) * 341u;
    uint seed = hash_u32(geometrySeed + (reference ? 0u : frameIndex * 1597u));
    seed = hash_u32(seed ^ hash_world_cell(s.position) ^ floatBitsToUint(gl_HitTEXT));

    vec3 radiance = vec3(0.0);
    vec3 shadowLoss = vec3(0.0);
    float totalWeight = 0.0;
    float visibleWeight = 0.0;
    uint contributing = 0u;
    for (uint i = 0u; i < lightCount; ++i) {
        RtLight light = u_lights.lights[i];
        LightSample l;
        if (!SampleLight(light, s.position, l)) continue;
        float NdotL = dot(s.N, l.L);
        if (NdotL <= 0.0) continue;
        vec3 color = max(light.colorType.rgb, 0.0);
        bool casts = (light.metadata.x & LIGHT_CASTS_SHADOWS) != 0u;
        bool shadowOnly = (light.metadata.x & LIGHT_SHADOW_ONLY) != 0u;
        float weight = casts && !shadowOnly ? luminance(color) * l.scale * NdotL : 0.0;
        totalWeight += weight;
        float visibility = 1.0;
        if (casts && shadowMode > 0) visibility = LightVisibility(light, i, s, l, geometrySeed, reference, seed);
        visibleWeight += weight * visibility;
        vec3 contribution = LightContribution(s, l, color);
        if (shadowOnly) {
            shadowLoss += contribution * (1.0 - visibility);
        } else if (visibility > MIN_VISIBILITY) {
            radiance += contribution * visibility;
            ++contributing;
        }
    }

    vec3 origin = s.position + SURFACE_OFFSET * s.N;
    float NdotV = max(dot(s.N, s.V), 0.0);
    vec3 reflected = sample_cone(reflect(-s.V, s.N), s.roughness * s.roughness * 0.6, seed);
    if (dot(reflected, s.N) > 0.001 && reflectionStrength > 0.0) {
        radiance += evaluate_environment(reflected) * Fresnel(NdotV, s.f0) * reflectionStrength *
                    trace_shadow_visibility(origin, reflected, FAR_T);
    }

    float skyVisibility = 1.0;
    if (indirectBounce != 0u && shadowMode > 0) {
        vec3 bounce = sample_cosine_hemisphere(s.N, seed);
        skyVisibility = mix(0.25, 1.0, trace_shadow_visibility(origin, bounce, FAR_T));
    }
    radiance += evaluate_environment(s.N) * s.albedo * (1.0 - s.metallic) * indirectStrength * skyVisibility;
    radiance += s.emissive;

    if (HasFlag(material, RT_MAT_PARTICLE) && (u_temporal.modes.w & RT_FLAG_PARTICLE_VOLUME) != 0u) {
        float facing = clamp(1.0 - abs(dot(s.N, s.V)), 0.0, 1.0);
        float density = clamp(s.baseAlpha, PARTICLE_MIN_DENSITY, PARTICLE_MAX_DENSITY);
        vec3 tint = mix(vec3(0.35), s.albedo, 0.75);
        vec3 scatter = (evaluate_environment(-s.V) * (0.35 + 0.65 * facing) + radiance * 0.35) * tint *
                       (0.5 + 0.5 * density);
        radiance = mix(radiance, scatter + s.emissive, PARTICLE_BLEND);
    }

    if (HasFlag(material, RT_MAT_TRANSLUCENT) && refractiveMode > 0) {
        float a = clamp(s.baseAlpha, 0.05, 0.95);
        vec3 through = -s.V;
        if (refractiveMode == REFRACT_BEND) {
            vec3 bent = refract(-s.V, s.N, 1.0 / max(refractionIor, 1.0));
            if (length(bent) > MIN_REFRACTED_LENGTH) through = bent;
        }
        vec3 transmission = evaluate_environment(normalize(through)) * s.albedo;
        float blend = clamp(Fresnel(NdotV, vec3(DIELECTRIC_F0)).r * 0.7 + a * 0.3, 0.05, 0.95);
        radiance = mix(transmission, radiance, blend);
    }

    payloadRadiance.hitT = gl_HitTEXT;
    payloadRadiance.normal = s.N;
    payloadRadiance.flags = RT_PAYLOAD_HIT | (triangle.dynamic ? RT_PAYLOAD_DYNAMIC : 0u);
    payloadRadiance.shadowFactor = totalWeight > MIN_DIVISOR ? clamp(visibleWeight / totalWeight, 0.0, 1.0) : 1.0;
    payloadRadiance.shadowResponse = HasFlag(material, RT_MAT_EMISSIVE) ? 0.0 : 1.0;
    payloadRadiance.shadowLoss = shadowLoss;

    vec3 w = Weights(barycentrics);
    switch (debugMode) {
        case RT_DEBUG_INSTANCE: payloadRadiance.color = hash_color(uint(gl_InstanceCustomIndexEXT) + 1u); break;
        case RT_DEBUG_BARYCENTRICS: payloadRadiance.color = vec3(w.y, w.z, w.x); break;
        case RT_DEBUG_NORMAL: payloadRadiance.color = s.N * 0.5 + 0.5; break;
        case RT_DEBUG_ALBEDO: payloadRadiance.color = s.albedo; break;
        case RT_DEBUG_ROUGHNESS: payloadRadiance.color = vec3(s.roughness); break;
        case RT_DEBUG_EMISSIVE: payloadRadiance.color = s.emissive; break;
        case RT_DEBUG_LIGHT_COUNT:
            payloadRadiance.color = heatmap(float(contributing) / float(max(lightCount, 1u)));
            break;
        case RT_DEBUG_METALLIC: payloadRadiance.color = vec3(s.metallic); break;
        default: payloadRadiance.color = max(radiance, 0.0); break;
    }
}
