#pragma once

#include <cstdint>
#include <span>

#include "abi/renderer/scene.h"
#include "renderer/rtx/scene/geometry.h"

struct PlanarSurface;
struct PatchGrid;
struct TriangleSurface;
struct Md3Model;
struct IqmModel;
struct BoneMatrix;
struct Shader;
struct MeshSurface;

// The builders that turn one source of triangles into vertices, indices and a material of a geometry set. Each
// fails only when the geometry cannot grow; it then stays as it was before the failing reservation.

/// Where a model stands in the world: its axes and origin.
struct vk_rt_placement {
    Axis axis;
    Vec3 origin;
};

/// The view a dynamic scene is seen from.
struct vk_rt_view {
    Vec3 origin;
    Axis axis;  ///< Forward, left, up.
};

/// The IQM pose of one frame pair: one matrix per joint, or none for the bind pose.
using vk_rt_iqm_pose = std::span<const BoneMatrix>;

bool vk_rt_add_face(vk_rt_geometry& geometry, const PlanarSurface& face, const Shader* shader, uint32_t extra_flags);
bool vk_rt_add_grid(vk_rt_geometry& geometry, const PatchGrid& grid, const Shader* shader, uint32_t extra_flags);
bool vk_rt_add_triangles(vk_rt_geometry& geometry, const TriangleSurface& soup, const Shader* shader,
                         uint32_t extra_flags);
/// Moves the vertices from `first` to the end from model space into the world.
void vk_rt_transform_vertices(vk_rt_geometry& geometry, uint32_t first, const vk_rt_placement& placement);

/// The shader that an entity draws a mesh of its model with (`md3` for an MD3 mesh).
using vk_rt_mesh_shader = const Shader* (*)(const refEntity& entity, const MeshSurface& mesh, bool md3);

/// An MD3 level of detail at the entity's frames.
bool vk_rt_add_md3_model(vk_rt_geometry& geometry, const refEntity& entity, const Md3Model& lod,
                         vk_rt_mesh_shader shader_of, bool first_person);
/// An IQM model in `pose` (empty for the bind pose).
bool vk_rt_add_iqm_model(vk_rt_geometry& geometry, const refEntity& entity, const IqmModel& model, vk_rt_iqm_pose pose,
                         vk_rt_mesh_shader shader_of, bool first_person);
/// The box of a model whose surfaces the tracer does not read.
bool vk_rt_add_bounds_box(vk_rt_geometry& geometry, const refEntity& entity, Vec3 mins, Vec3 maxs,
                          const Shader* shader);
bool vk_rt_add_sprite(vk_rt_geometry& geometry, const refEntity& entity, const vk_rt_view& view, const Shader* shader);
/// Beams, rail cores, rail rings and lightning: a quad from the origin to the old origin facing the view.
/// False only on a failed reservation; `added` tells whether there was a quad to add.
bool vk_rt_add_beam(vk_rt_geometry& geometry, const refEntity& entity, const vk_rt_view& view, const Shader* shader,
                    bool& added);
/// A polygon of the scene as a fan; `sort` is its shader's.
bool vk_rt_add_poly(vk_rt_geometry& geometry, std::span<const PolyVertex> vertices, const Shader* shader);

/// Whether `word` occurs in `name` without regard to case, both cut to 63 characters.
bool vk_rt_name_contains(const char* name, const char* word);
