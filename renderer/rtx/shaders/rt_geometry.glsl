// The scene's triangles as the hit programs read them: vertices, indexes, materials and textures, world or dynamic.
#ifndef ZARN_RT_GEOMETRY_GLSL
#define ZARN_RT_GEOMETRY_GLSL

#include "rt_common.glsl"

struct RtPackedVertex {
    vec4 xyz;
    vec4 normal;
    vec4 tangent;
    vec2 texCoord;
    // RGBA, one byte each, red lowest.
    uint color;
    uint materialIndex;
};

struct RtGpuMaterial {
    vec4 baseColor;
    // rgb the emitted colour, w its scale.
    vec4 emissiveColorScale;
    // x roughness, y metallic, z alpha cutoff.
    vec4 pbrParams;
    // x the flags, y the colour space of the texture.
    uvec4 metadata;
    // x the texture's place in the scene's texture array, negative for none.
    ivec4 textureInfo;
};

layout(std430, set = RT_SET, binding = RT_BINDING_WORLD_VERTICES) readonly buffer RtWorldVertices {
    RtPackedVertex vertices[];
} u_worldVertices;
layout(std430, set = RT_SET, binding = RT_BINDING_WORLD_INDICES) readonly buffer RtWorldIndices {
    uint indices[];
} u_worldIndices;
layout(std430, set = RT_SET, binding = RT_BINDING_WORLD_MATERIALS) readonly buffer RtWorldMaterials {
    RtGpuMaterial materials[];
} u_worldMaterials;
layout(std430, set = RT_SET, binding = RT_BINDING_DYNAMIC_VERTICES) readonly buffer RtDynamicVertices {
    RtPackedVertex vertices[];
} u_dynamicVertices;
layout(std430, set = RT_SET, binding = RT_BINDING_DYNAMIC_INDICES) readonly buffer RtDynamicIndices {
    uint indices[];
} u_dynamicIndices;
layout(std430, set = RT_SET, binding = RT_BINDING_DYNAMIC_MATERIALS) readonly buffer RtDynamicMaterials {
    RtGpuMaterial materials[];
} u_dynamicMaterials;

#define RT_SCENE_TEXTURE_COUNT 2048
layout(set = RT_SET, binding = RT_BINDING_SCENE_TEXTURES) uniform sampler2D u_sceneTextures[RT_SCENE_TEXTURE_COUNT];

// Material flags.
#define RT_MAT_MASKED 0x1u
#define RT_MAT_EMISSIVE 0x2u
#define RT_MAT_TRANSLUCENT 0x4u
#define RT_MAT_SKY 0x10u
#define RT_MAT_DECAL 0x20u
#define RT_MAT_PARTICLE 0x40u
#define RT_MAT_PROXY 0x80u
#define RT_MAT_ALPHA_LT128 0x100u
#define RT_MAT_BACK_SIDED 0x200u
#define RT_MAT_FRONT_SIDED 0x400u
#define RT_MAT_OCCLUDER_ONLY 0x800u
// Surfaces that never stop a shadow ray of an occluder-only material: sky, decal, particle, proxy.
#define RT_MAT_NOT_OCCLUDING 0xF0u

// The instance custom index of the dynamic geometry.
#define RT_DYNAMIC_INSTANCE 1
#define RT_COLOR_SPACE_SRGB 1u
const float SRGB_DECODE_POWER = 2.2;

// One hit triangle, with what its first vertex says about the material.
struct RtTriangle {
    RtPackedVertex v[3];
    RtGpuMaterial material;
    bool dynamic;
};

RtTriangle FetchTriangle(int customIndex, uint primitive) {
    RtTriangle triangle;
    triangle.dynamic = customIndex == RT_DYNAMIC_INSTANCE;
    uint first = 3u * primitive;
    uint count = max(triangle.dynamic ? dynamicMaterialCount : worldMaterialCount, 1u);
    // Records are copied out of each buffer on its own path; a selection between the two would mix their layouts.
    if (triangle.dynamic) {
        for (uint i = 0u; i < 3u; ++i) triangle.v[i] = u_dynamicVertices.vertices[u_dynamicIndices.indices[first + i]];
        triangle.material = u_dynamicMaterials.materials[min(triangle.v[0].materialIndex, count - 1u)];
    } else {
        for (uint i = 0u; i < 3u; ++i) triangle.v[i] = u_worldVertices.vertices[u_worldIndices.indices[first + i]];
        triangle.material = u_worldMaterials.materials[min(triangle.v[0].materialIndex, count - 1u)];
    }
    return triangle;
}

vec3 Weights(vec2 barycentrics) {
    return vec3(max(0.0, 1.0 - barycentrics.x - barycentrics.y), barycentrics.x, barycentrics.y);
}

vec2 InterpolateTexCoord(RtTriangle t, vec3 w) {
    return t.v[0].texCoord * w.x + t.v[1].texCoord * w.y + t.v[2].texCoord * w.z;
}

bool HasTexture(RtGpuMaterial material) {
    return material.textureInfo.x >= 0 && material.textureInfo.x < RT_SCENE_TEXTURE_COUNT;
}

#endif
