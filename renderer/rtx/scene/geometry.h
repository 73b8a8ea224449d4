#pragma once

#include <cstdint>

#include "base/math/vec3.h"
#include "renderer/rtx/scene/rt_records.h"

struct Shader;

/// One geometry set gathered on the processor before it is uploaded and built into an acceleration structure.
/// A local of its extraction: zero it before use and free it after the upload.
struct vk_rt_geometry {
    RtPackedVertex* vertices;
    uint32_t* indices;  ///< Three per triangle, relative to this set's vertices.
    vk_rt_material* materials;
    const Shader** materialKeys;  ///< The shader each material was made from.
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t materialCount;
    uint32_t vertexCapacity;
    uint32_t indexCapacity;
    uint32_t materialCapacity;
    int32_t triangleCount;        ///< Valid triangles added.
    int32_t degenerateCount;      ///< Found unusable by the tangent pass.
    int32_t maskedTriangleCount;  ///< Of RT_MAT_MASKED materials.
    int32_t anyHitTriangleCount;  ///< Of materials that need the any-hit shader.
    int32_t surfaceCount;         ///< Model meshes added.
    int32_t effectCount;          ///< Polygons, sprites and beams added.
};

/// A vertex as the builders give it; the tangent pass replaces normal, tangent and handedness.
struct vk_rt_vertex_in {
    Vec3 position;
    Vec3 normal;
    Vec3 tangent;
    float handedness;
    float s, t;
    uint32_t color;
    uint32_t materialIndex;
};

/// The colour of a vertex whose source has none.
constexpr uint32_t kRtWhiteVertex = 0xFFFFFFFFu;

bool vk_rt_geometry_reserve(vk_rt_geometry* geometry, uint32_t extra_vertices, uint32_t extra_indices);
bool vk_rt_geometry_reserve_materials(vk_rt_geometry* geometry, uint32_t extra);
/// `index` (may be null) receives the new vertex's number.
bool vk_rt_push_vertex(vk_rt_geometry& geometry, const vk_rt_vertex_in& vertex, uint32_t* index);
bool vk_rt_push_index(vk_rt_geometry& geometry, uint32_t index);
/// The entry made from `shader` with the same occluder-only bit as `extra_flags`, added when there is none.
bool vk_rt_find_or_add_material(vk_rt_geometry& geometry, const Shader* shader, uint32_t extra_flags, uint32_t& index);
/// Polygons: a proxy, translucent and/or a decal. An index out of range is ignored.
void vk_rt_mark_effect_material(vk_rt_geometry& geometry, uint32_t material_index, bool translucent, bool decal);
/// Sprites and beams.
void vk_rt_mark_sprite_material(vk_rt_material& material);
/// First-person models.
void vk_rt_mark_first_person_material(vk_rt_material& material);
/// The global overrides of the settings; the last step of every translation.
void vk_rt_apply_material_overrides(vk_rt_material& material);
/// Keeps, in order, the triangles whose indices are in range and pairwise different. `dropped` counts the
/// others, plus one for a cut-off partial triangle.
bool vk_rt_drop_bad_triangles(vk_rt_geometry& geometry, uint32_t& dropped);
/// Unit normals, orthogonal tangents and handedness for every vertex.
bool vk_rt_compute_tangents(vk_rt_geometry& geometry);
void vk_rt_geometry_free(vk_rt_geometry& geometry);

/// The record the shaders read; `ior` is the index of refraction of the settings.
RtGpuMaterial vk_rt_gpu_material(const vk_rt_material& material, float ior);
/// What an empty table uploads.
RtGpuMaterial vk_rt_default_gpu_material(float ior);
/// The index of refraction that materials are uploaded with.
float vk_rt_refractive_ior();

/// The material defaults before translation (`emissive_scale` from the settings).
void vk_rt_default_material(vk_rt_material& material, float emissive_scale);
/// Fills `material` from `shader` (null for none); defined with the lights and materials.
void vk_rt_translate_material(const Shader* shader, vk_rt_material& material);
