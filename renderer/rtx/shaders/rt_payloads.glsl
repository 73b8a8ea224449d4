// The ray-tracing pipeline's descriptor bindings, and the payloads its rays carry.
#ifndef ZARN_RT_PAYLOADS_GLSL
#define ZARN_RT_PAYLOADS_GLSL

#define RT_SET 0
#define RT_BINDING_TLAS 0
#define RT_BINDING_OUTPUT 1
#define RT_BINDING_WORLD_VERTICES 2
#define RT_BINDING_WORLD_INDICES 3
#define RT_BINDING_WORLD_MATERIALS 4
#define RT_BINDING_DYNAMIC_VERTICES 5
#define RT_BINDING_DYNAMIC_INDICES 6
#define RT_BINDING_DYNAMIC_MATERIALS 7
#define RT_BINDING_LIGHTS 8
#define RT_BINDING_HISTORY_IN 9
#define RT_BINDING_HISTORY_OUT 10
#define RT_BINDING_TEMPORAL 11
#define RT_BINDING_SCENE_COLOR 12
#define RT_BINDING_SCENE_TEXTURES 13

// Payload locations of the two kinds of ray.
#define RT_PAYLOAD_RADIANCE 0
#define RT_PAYLOAD_SHADOW 1

// The one hit group, and the miss programs of the two kinds of ray.
#define RT_HIT_GROUP 0
#define RT_HIT_STRIDE 0
#define RT_MISS_RADIANCE 0
#define RT_MISS_SHADOW 1
#define RT_CULL_ALL 0xFF

// The payload flags.
#define RT_PAYLOAD_HIT 0x1u
#define RT_PAYLOAD_DYNAMIC 0x2u

struct RtRadiancePayload {
    vec3 color;
    // The hit distance, 0 on a miss.
    float hitT;
    vec3 normal;
    uint flags;
    // The light-weighted share of shadow-casting light that reached the point.
    float shadowFactor;
    // 0 for emissive surfaces, which shadows do not darken.
    float shadowResponse;
    // What the shadow-only lights lost to occluders.
    vec3 shadowLoss;
};

#endif
