/*
 * Turns faces, triangle soups, patch grids, MD3 and IQM meshes, boxes, sprites, beams and polygons
 * into vertices, indices and materials of one vk_rt_geometry. The builders share a pattern: find
 * or add the material, reserve room, note the vertex count as base, push vertices, push indices
 * shifted by base, then count the triangles. A face, grid, polygon, box or beam too small to show
 * returns true and adds nothing; false means that a call on the geometry failed or that the input
 * was refused with a warning. Model builders also move their vertices into the world through the
 * entity's placement.
 */
#include "renderer/rtx/scene/builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/math/scalar.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/models/iqm.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/world/world_surface.h"
#include "renderer/rtx/settings/rt_setting.h"

namespace {

constexpr Vec3 kUp = {0, 0, 1};
// Vertices pushed here start with this tangent and handedness, because a real tangent depends on
// whole triangles. The extraction runs vk_rt_compute_tangents over the finished set.
constexpr Vec3 kPlaceholderTangent = {1, 0, 0};
constexpr float kPlaceholderHandedness = 1;
/// Names are compared up to this many characters.
constexpr size_t kNameCompareChars = 63;

constexpr float kDefaultSpriteRadius = 8;
constexpr float kDefaultBeamWidth = 2;
constexpr float kDefaultEffectRadiusScale = 1.2f;
constexpr float kMinEffectRadiusScale = 0.1f, kMaxEffectRadiusScale = 4;
/// A packed normal turns a whole circle in 255 steps.
constexpr float kRadiansPerNormalStep = 2 * kPi / 255;

/// The quad of sprites and beams: two triangles over its four corners.
constexpr uint32_t kQuadIndices[] = {0, 1, 3, 3, 1, 2};
// Listed in the order of the corners handed to AddQuad. On a sprite s runs from left to right and
// t from top to bottom; on a beam s runs across the width and t from the origin to the old origin.
constexpr float kQuadTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

/// A box's corners: bit 0 picks the x of the maximum, and so on, in the order c0..c7.
constexpr int kRtBoxCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Two triangles for each side of the box: bottom, top, minimum y, maximum y, maximum x, minimum x.
// They are wound so that the cross product of the first two edges points out of the box: 0, 2, 1
// gives (1,1,0) x (1,0,0) = (0,0,-1), down from the bottom.
constexpr uint32_t kBoxIndices[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 3, 0, 4, 3, 4, 7};
constexpr int kBoxTriangles = 12;

// Copies the colour byte for byte, which keeps the channels in the same memory order on any
// platform.
uint32_t PackColor(ByteColor color) {
    uint32_t packed;
    std::memcpy(&packed, &color, sizeof packed);
    return packed;
}

// A zero vector has no direction and cannot be divided by its length, so it takes the fallback. A
// NaN length fails the test as well and ends there too.
Vec3 NormalizedOr(Vec3 v, Vec3 fallback) { return LengthSquared(v) > 0 ? Normalized(v) : fallback; }

// One factor for sprite radii and beam widths. The clamp means that a setting of 0 still leaves a
// tenth of the size, so effects never shrink to nothing through it.
float EffectRadiusScale() {
    return std::clamp(rtx_setting_float("rtx_rt_effect_radius_scale", kDefaultEffectRadiusScale), kMinEffectRadiusScale,
                      kMaxEffectRadiusScale);
}

/// Counts `triangles` of the material in the geometry's totals.
void CountTriangles(vk_rt_geometry& geometry, uint32_t material, int32_t triangles) {
    // The flags are read at the time of the call, so a builder must finish marking its material
    // first. A flag set afterwards leaves these totals as they are.
    const uint32_t flags = geometry.materials[material].flags;
    geometry.triangleCount += triangles;
    if (flags & RT_MAT_MASKED) geometry.maskedTriangleCount += triangles;
    if (flags & kRtMatNeedsAnyHit) geometry.anyHitTriangleCount += triangles;
}

bool PushVertex(vk_rt_geometry& geometry, Vec3 position, Vec3 normal, float s, float t, uint32_t color,
                uint32_t material) {
    return vk_rt_push_vertex(
        geometry, {position, normal, kPlaceholderTangent, kPlaceholderHandedness, s, t, color, material}, nullptr);
}

// The indices are unsigned, so an upper bound for each corner is enough.
bool InRange(std::span<const uint32_t, 3> corner, size_t count) {
    return corner[0] < count && corner[1] < count && corner[2] < count;
}

/// Vertices and whole triangles of a face or a soup; `plane` is the face's normal for vertices without one.
bool AddIndexed(vk_rt_geometry& geometry, const TriangleSurface& source, const Vec3* plane, const Shader* shader,
                uint32_t extra_flags) {
    const size_t vertex_count = source.vertices.size();
    // Cuts off a trailing part of a triangle: 8 indices count as 6, which is two triangles.
    const size_t index_count = source.indexes.size() - source.indexes.size() % 3;
    if (vertex_count <= 2 || source.indexes.size() <= 2) return true;
    // Counted before the reservation, so that the room asked for and the triangle total cover only
    // the triangles kept. With 4 vertices the triangle (0, 1, 9) is left out, since index 9 would
    // point past this surface's own vertices.
    uint32_t valid = 0;
    for (size_t i = 0; i < index_count; i += 3) {
        if (InRange(std::span<const uint32_t, 3>(&source.indexes[i], 3), vertex_count)) ++valid;
    }
    uint32_t material;
    if (!vk_rt_find_or_add_material(geometry, shader, extra_flags, material)) return false;
    if (!vk_rt_geometry_reserve(&geometry, uint32_t(vertex_count), valid * 3)) return false;
    // Source indices start at 0 for each surface, while the geometry keeps one vertex array for
    // all. With 100 vertices already present, source index 2 becomes 102. The value must be read
    // before the first push moves the count.
    const uint32_t base = geometry.vertexCount;
    for (const BspVertex& v : source.vertices) {
        // Only a normal of exactly zero is replaced. A soup comes without a plane and keeps the
        // zero.
        const Vec3 normal = plane && LengthSquared(v.normal) == 0 ? *plane : v.normal;
        if (!PushVertex(geometry, v.position, normal, v.st.x, v.st.y, PackColor(v.color), material)) return false;
    }
    for (size_t i = 0; i < index_count; i += 3) {
        const std::span<const uint32_t, 3> corner(&source.indexes[i], 3);
        // This must reject the same triangles as the count above, or the pushed indices would no
        // longer add up to valid * 3.
        if (!InRange(corner, vertex_count)) continue;
        for (uint32_t index : corner) {
            if (!vk_rt_push_index(geometry, base + index)) return false;
        }
    }
    CountTriangles(geometry, material, int32_t(valid));
    return true;
}

vk_rt_placement PlacementOf(const refEntity& entity) { return {entity.axis, entity.origin}; }

Vec3 PlacePoint(const vk_rt_placement& placement, Vec3 p) {
    return placement.origin + B_VecFromLocal(p, placement.axis);
}
// Scaled axes change the length of a direction, so it is normalised again, whereas a point keeps
// the scale.
Vec3 PlaceDirection(const vk_rt_placement& placement, Vec3 d) {
    return NormalizedOr(B_VecFromLocal(d, placement.axis), kUp);
}

/// Frame numbers wrapped into a model's frames, 0 when it has none.
int WrappedFrame(int frame, int frame_count) {
    // Keeps the modulo below from dividing by zero.
    if (frame_count <= 0) return 0;
    const int wrapped = frame % frame_count;
    // The remainder takes the sign of the frame. Of 5 frames, frame 7 gives 2, while frame -1
    // gives -1 and is lifted to 4.
    return wrapped < 0 ? wrapped + frame_count : wrapped;
}

Vec3 Md3Normal(const Md3Vertex& v) {
    // The tilt is the angle away from the z axis and the bearing the angle around it, so tilt 0
    // gives (0, 0, 1) whatever the bearing.
    const float down = float(v.tilt) * kRadiansPerNormalStep;
    const float around = float(v.bearing) * kRadiansPerNormalStep;
    return {std::cos(around) * std::sin(down), std::sin(around) * std::sin(down), std::cos(down)};
}

/// Appends the triangles of a mesh whose three corners lie within its vertices.
bool AddMeshTriangles(vk_rt_geometry& geometry, std::span<const uint16_t> indexes, size_t vertex_count, uint32_t base,
                      uint32_t material) {
    int32_t added = 0;
    // Adding 2 to i, rather than taking 2 from the size, keeps an empty list from wrapping the
    // unsigned value. One or two leftover indices are ignored.
    for (size_t i = 0; i + 2 < indexes.size(); i += 3) {
        // The whole triangle is tested before its first index is pushed, because a partial one
        // would shift the corners of every triangle after it.
        if (indexes[i] >= vertex_count || indexes[i + 1] >= vertex_count || indexes[i + 2] >= vertex_count) continue;
        for (size_t c = 0; c < 3; ++c) {
            if (!vk_rt_push_index(geometry, base + indexes[i + c])) return false;
        }
        ++added;
    }
    CountTriangles(geometry, material, added);
    return true;
}

// Callers cast both counts to 32 bits for the reservation, so they have to fit beforehand.
bool MeshSizesFit(size_t vertices, size_t triangles) {
    return vertices <= std::numeric_limits<uint32_t>::max() && triangles * 3 <= std::numeric_limits<uint32_t>::max();
}

/// The material of a model mesh, with the first-person adjustment.
bool MeshMaterial(vk_rt_geometry& geometry, const Shader* shader, bool first_person, uint32_t& material) {
    if (!vk_rt_find_or_add_material(geometry, shader, 0, material)) return false;
    if (first_person) vk_rt_mark_first_person_material(geometry.materials[material]);
    return true;
}

/// The four corners of a quad and its two triangles, with one material and normal.
bool AddQuad(vk_rt_geometry& geometry, const Vec3 (&corners)[4], Vec3 normal, uint32_t color, const Shader* shader) {
    uint32_t material;
    if (!vk_rt_find_or_add_material(geometry, shader, 0, material)) return false;
    // Comes before CountTriangles, which reads the flags of the material.
    vk_rt_mark_sprite_material(geometry.materials[material]);
    if (!vk_rt_geometry_reserve(&geometry, 4, std::size(kQuadIndices))) return false;
    const uint32_t base = geometry.vertexCount;
    for (int i = 0; i < 4; ++i) {
        if (!PushVertex(geometry, corners[i], normal, kQuadTexCoords[i][0], kQuadTexCoords[i][1], color, material)) {
            return false;
        }
    }
    for (uint32_t index : kQuadIndices) {
        if (!vk_rt_push_index(geometry, base + index)) return false;
    }
    CountTriangles(geometry, material, 2);
    ++geometry.effectCount;
    return true;
}

uint32_t EffectColor(const refEntity& entity) {
    const uint32_t packed = PackColor(entity.shaderColor);
    // A colour with all four bytes zero counts as not set and becomes white. Opaque black has a
    // nonzero alpha byte and stays black.
    return packed ? packed : kRtWhiteVertex;
}

}  // namespace

bool vk_rt_name_contains(const char* name, const char* word) {
    // An empty word would match every name, so it is turned away together with null pointers.
    if (!name || !word || !word[0]) return false;
    // The match must lie wholly within the part kept; a word that crosses the cut is not found.
    const std::string_view text = std::string_view(name).substr(0, kNameCompareChars);
    return B_FindNoCase(text, std::string_view(word).substr(0, kNameCompareChars)) != std::string_view::npos;
}

// The plane's normal stands in for vertices that carry none, the one difference between a face and
// a soup here.
bool vk_rt_add_face(vk_rt_geometry& geometry, const PlanarSurface& face, const Shader* shader, uint32_t extra_flags) {
    return AddIndexed(geometry, face, &face.plane.normal, shader, extra_flags);
}

bool vk_rt_add_triangles(vk_rt_geometry& geometry, const TriangleSurface& soup, const Shader* shader,
                         uint32_t extra_flags) {
    return AddIndexed(geometry, soup, nullptr, shader, extra_flags);
}

bool vk_rt_add_grid(vk_rt_geometry& geometry, const PatchGrid& grid, const Shader* shader, uint32_t extra_flags) {
    // A single row or column has no cells. That is nothing to add, not a failure.
    if (grid.width <= 1 || grid.height <= 1) return true;
    // The products are formed in 64 bits so that an overflow shows instead of wrapping. A grid of
    // 3 by 3 has 9 vertices and 2 * 2 * 6 = 24 indices, which are 8 triangles.
    const uint64_t vertices = uint64_t(grid.width) * uint64_t(grid.height);
    const uint64_t indices = uint64_t(grid.width - 1) * uint64_t(grid.height - 1) * 6;
    // The last test also refuses a grid whose width and height ask for more vertices than it
    // holds, since the copy loop would read past them.
    if (vertices > std::numeric_limits<uint32_t>::max() || indices > std::numeric_limits<uint32_t>::max() ||
        vertices > grid.vertices.size()) {
        R_Warn("RTX RT: refusing overflowing grid geometry\n");
        return false;
    }
    uint32_t material;
    if (!vk_rt_find_or_add_material(geometry, shader, extra_flags, material)) return false;
    if (!vk_rt_geometry_reserve(&geometry, uint32_t(vertices), uint32_t(indices))) return false;
    const uint32_t base = geometry.vertexCount;
    for (uint64_t i = 0; i < vertices; ++i) {
        const BspVertex& v = grid.vertices[i];
        if (!PushVertex(geometry, v.position, v.normal, v.st.x, v.st.y, PackColor(v.color), material)) return false;
    }
    const uint32_t width = uint32_t(grid.width);
    for (uint32_t row = 0; row + 1 < uint32_t(grid.height); ++row) {
        for (uint32_t column = 0; column + 1 < width; ++column) {
            // The first corner of the cell; v + width is its neighbour in the next row. In a grid
            // 3 wide, row 1 and column 0 give 3 past base, and the triangles (3, 6, 4) and (4, 6,
            // 7).
            const uint32_t v = base + column + width * row;
            for (uint32_t index : {v, v + width, v + 1, v + 1, v + width, v + width + 1}) {
                if (!vk_rt_push_index(geometry, index)) return false;
            }
        }
    }
    CountTriangles(geometry, material, int32_t(indices / 3));
    return true;
}

// Works in place, so each vertex may pass through only once or it would be placed twice. The
// caller takes first from the vertex count before adding a surface; if nothing was added, the loop
// does not run. The tangent's fourth component is its handedness, not part of the direction, and
// is kept.
void vk_rt_transform_vertices(vk_rt_geometry& geometry, uint32_t first, const vk_rt_placement& placement) {
    for (uint32_t i = first; i < geometry.vertexCount; ++i) {
        RtPackedVertex& v = geometry.vertices[i];
        const Vec3 p = PlacePoint(placement, {v.xyz[0], v.xyz[1], v.xyz[2]});
        const Vec3 n = PlaceDirection(placement, {v.normal[0], v.normal[1], v.normal[2]});
        const Vec3 t = PlaceDirection(placement, {v.tangent[0], v.tangent[1], v.tangent[2]});
        v.xyz = {p.x, p.y, p.z, 1};
        v.normal = {n.x, n.y, n.z, 0};
        v.tangent = {t.x, t.y, t.z, v.tangent[3]};
    }
}

bool vk_rt_add_md3_model(vk_rt_geometry& geometry, const refEntity& entity, const Md3Model& lod,
                         vk_rt_mesh_shader shader_of, bool first_person) {
    if (lod.surfaces.empty()) return true;
    const int frame_count = int(lod.frames.size());
    // Negative frames become 0 before the wrap, so they show the first frame and not one from the
    // end.
    const int frame = WrappedFrame(std::max(entity.frame, 0), frame_count);
    const int old_frame = WrappedFrame(std::max(entity.oldFrame, 0), frame_count);
    // The share of the old frame: 0 shows the current frame alone, 1 the old one alone. Equal
    // frames need no blend, so the second position and normal are not worked out.
    const float back_lerp = frame == old_frame ? 0 : std::clamp(entity.backLerp, 0.0f, 1.0f);
    const vk_rt_placement placement = PlacementOf(entity);

    for (size_t s = 0; s < lod.surfaces.size(); ++s) {
        const Md3Surface& surface = lod.surfaces[s];
        uint32_t material;
        if (!MeshMaterial(geometry, shader_of(entity, surface, true), first_person, material)) return false;
        const size_t vertex_count = surface.VertexCount();
        if (!MeshSizesFit(vertex_count, surface.indexes.size() / 3) ||
            surface.vertices.size() < vertex_count * size_t(std::max(frame, old_frame) + 1)) {
            R_Warn("RTX RT: refusing malformed MD3 geometry\n");
            return false;
        }
        if (!vk_rt_geometry_reserve(&geometry, uint32_t(vertex_count), uint32_t(surface.indexes.size()))) {
            return false;
        }
        const uint32_t base = geometry.vertexCount;
        // The surface stores its frames one after another, each vertex_count long. With 100
        // vertices, frame 3 starts at 300 and old frame 2 at 200, and the size test above asks for
        // 400 entries to cover the later of the two.
        const Md3Vertex* current = &surface.vertices[size_t(frame) * vertex_count];
        const Md3Vertex* old = &surface.vertices[size_t(old_frame) * vertex_count];
        for (size_t i = 0; i < vertex_count; ++i) {
            Vec3 position = current[i].Position();
            Vec3 normal = Md3Normal(current[i]);
            if (back_lerp > 0) {
                position = Lerp(position, old[i].Position(), back_lerp);
                // A blend of two unit normals is shorter than one, and opposite normals can cancel
                // to zero, hence the fallback.
                normal = NormalizedOr(Lerp(normal, Md3Normal(old[i]), back_lerp), kUp);
            }
            const Vec2 st = surface.texCoords[i];
            if (!PushVertex(geometry, PlacePoint(placement, position), PlaceDirection(placement, normal), st.x, st.y,
                            kRtWhiteVertex, material)) {
                return false;
            }
        }
        if (!AddMeshTriangles(geometry, surface.indexes, vertex_count, base, material)) return false;
    }
    return true;
}

namespace {

/// How one influence moves points and normals.
struct Skinning {
    BoneMatrix points;
    Axis normals;
};

// Blends the joint matrices by weight: weights 0.75 and 0.25 give 0.75 of the first joint's matrix
// plus 0.25 of the second's. The loop stops at the first weight that is not positive, so the
// weights in use must come first. Without a positive first weight the vertex stays in its bind
// position, and a joint outside the pose adds nothing.
Skinning SkinningOf(const IqmInfluence& influence, vk_rt_iqm_pose pose) {
    if (!(influence.weights[0] > 0)) return {kIdentityBone, kIdentityBone.Cofactors()};
    BoneMatrix sum{};
    for (size_t i = 0; i < kJointsPerVertex && influence.weights[i] > 0; ++i) {
        if (influence.joints[i] < pose.size()) sum = sum + pose[influence.joints[i]] * influence.weights[i];
    }
    // The cofactor matrix keeps normals perpendicular to their surface even when the blended
    // matrix scales unevenly. It does not keep their length, which the caller restores.
    return {sum, sum.Cofactors()};
}

}  // namespace

bool vk_rt_add_iqm_model(vk_rt_geometry& geometry, const refEntity& entity, const IqmModel& model, vk_rt_iqm_pose pose,
                         vk_rt_mesh_shader shader_of, bool first_person) {
    if (model.surfaces.empty()) return true;
    const vk_rt_placement placement = PlacementOf(entity);
    for (size_t m = 0; m < model.surfaces.size(); ++m) {
        const IqmMesh& mesh = model.surfaces[m];
        uint32_t material;
        if (!MeshMaterial(geometry, shader_of(entity, mesh, false), first_person, material)) return false;
        const size_t vertex_count = mesh.VertexCount();
        if (!MeshSizesFit(vertex_count, mesh.indexes.size() / 3) || mesh.positions.size() < vertex_count ||
            mesh.normals.size() < vertex_count) {
            R_Warn("RTX RT: refusing malformed IQM geometry\n");
            return false;
        }
        if (!vk_rt_geometry_reserve(&geometry, uint32_t(vertex_count), uint32_t(mesh.indexes.size()))) return false;
        // Without a pose, or without an influence number for every vertex, the mesh is added in
        // its bind pose.
        const bool skinned = !pose.empty() && !mesh.influences.empty() && mesh.influenceOfVertex.size() >= vertex_count;
        const uint32_t base = geometry.vertexCount;
        for (size_t i = 0; i < vertex_count; ++i) {
            Vec3 position = mesh.positions[i];
            Vec3 normal = mesh.normals[i];
            if (skinned) {
                // Vertices refer to influences by number, so several can share one. A number past
                // the table falls back to entry 0, which exists because a skinned mesh has a table
                // that is not empty.
                const size_t which = mesh.influenceOfVertex[i] < mesh.influences.size() ? mesh.influenceOfVertex[i] : 0;
                const Skinning skin = SkinningOf(mesh.influences[which], pose);
                position = skin.points.Apply(position);
                normal = B_VecFromLocal(normal, skin.normals);
            }
            normal = NormalizedOr(normal, kUp);
            // Tested for each vertex, so a mesh with no colours, or too few, is white from the
            // first missing one on.
            const uint32_t color = mesh.colors.size() > i ? PackColor(mesh.colors[i]) : kRtWhiteVertex;
            const Vec2 st = mesh.texCoords[i];
            if (!PushVertex(geometry, PlacePoint(placement, position), PlaceDirection(placement, normal), st.x, st.y,
                            color, material)) {
                return false;
            }
        }
        if (!AddMeshTriangles(geometry, mesh.indexes, vertex_count, base, material)) return false;
    }
    return true;
}

bool vk_rt_add_bounds_box(vk_rt_geometry& geometry, const refEntity& entity, Vec3 mins, Vec3 maxs,
                          const Shader* shader) {
    // The negated form also catches NaN bounds. These, like flat and inverted boxes, add nothing
    // and still return true.
    if (!(mins.x < maxs.x && mins.y < maxs.y && mins.z < maxs.z)) return true;
    uint32_t material;
    if (!vk_rt_find_or_add_material(geometry, shader, 0, material)) return false;
    if (!vk_rt_geometry_reserve(&geometry, std::size(kRtBoxCorners), std::size(kBoxIndices))) return false;
    const vk_rt_placement placement = PlacementOf(entity);
    const Vec3 ends[2] = {mins, maxs};
    const uint32_t base = geometry.vertexCount;
    for (const auto& corner : kRtBoxCorners) {
        // Each entry of the corner picks mins or maxs for its axis: {1, 0, 1} gives (maxs.x,
        // mins.y, maxs.z).
        const Vec3 p = {ends[corner[0]].x, ends[corner[1]].y, ends[corner[2]].z};
        if (!PushVertex(geometry, PlacePoint(placement, p), kUp, 0, 0, kRtWhiteVertex, material)) return false;
    }
    for (uint32_t index : kBoxIndices) {
        if (!vk_rt_push_index(geometry, base + index)) return false;
    }
    CountTriangles(geometry, material, kBoxTriangles);
    ++geometry.surfaceCount;
    return true;
}

bool vk_rt_add_sprite(vk_rt_geometry& geometry, const refEntity& entity, const vk_rt_view& view, const Shader* shader) {
    // Half the side of the quad. Without a radius and at the default scale it is 8 * 1.2 = 9.6, so
    // the sprite is 19.2 units wide.
    const float radius = (entity.radius > 0 ? entity.radius : kDefaultSpriteRadius) * EffectRadiusScale();
    Vec3 left = view.axis[1] * radius;
    Vec3 up = view.axis[2] * radius;
    if (entity.rotation != 0) {
        const float angle = entity.rotation * kRadiansPerDegree;
        const float c = std::cos(angle), s = std::sin(angle);
        // Turns both axes within the view plane, counter-clockwise as the view sees it. At 90
        // degrees left becomes the view's down and up becomes the view's left, so the top left
        // corner moves to the bottom left.
        left = (view.axis[1] * c - view.axis[2] * s) * radius;
        up = (view.axis[2] * c + view.axis[1] * s) * radius;
    }
    const Vec3 o = entity.origin;
    const Vec3 corners[4] = {o + left + up, o - left + up, o - left - up, o + left - up};
    return AddQuad(geometry, corners, NormalizedOr(-view.axis[0], kUp), EffectColor(entity), shader);
}

bool vk_rt_add_beam(vk_rt_geometry& geometry, const refEntity& entity, const vk_rt_view& view, const Shader* shader,
                    bool& added) {
    added = false;
    const Vec3 a = entity.origin, b = entity.oldOrigin;
    if (a == b) return true;
    // The radius serves as the full width here, with the frame number as second choice. With
    // neither, the beam reaches 2 * 1.2 * 0.5 = 1.2 units to each side at the default scale.
    const float width = entity.radius > 0 ? entity.radius : entity.frame > 0 ? float(entity.frame) : kDefaultBeamWidth;
    const float half_width = width * EffectRadiusScale() * 0.5f;
    const Vec3 along = Normalized(b - a);
    const Vec3 toward = NormalizedOr(a - view.origin, kUp);
    // Perpendicular to both the beam and the line of sight to its start, which turns the quad's
    // flat side to the view.
    Vec3 side = Cross(along, toward);
    // When the view looks straight along the beam, the cross product is zero and the view's up
    // axis takes the place of the line of sight. If the beam is parallel to that as well, no quad
    // is added.
    if (LengthSquared(side) == 0) side = Cross(along, view.axis[2]);
    if (LengthSquared(side) == 0) return true;
    side = Normalized(side) * half_width;
    const Vec3 corners[4] = {a + side, a - side, b - side, b + side};
    added = true;
    return AddQuad(geometry, corners, NormalizedOr(Cross(side, along), kUp), EffectColor(entity), shader);
}

bool vk_rt_add_poly(vk_rt_geometry& geometry, std::span<const PolyVertex> vertices, const Shader* shader) {
    if (vertices.size() <= 2) return true;
    // A fan of n vertices has n - 2 triangles: 5 vertices give 3 triangles and 9 indices. The size
    // test above keeps the subtraction from wrapping.
    const uint64_t indices = 3 * uint64_t(vertices.size() - 2);
    if (indices > std::numeric_limits<uint32_t>::max()) {
        R_Warn("RTX RT: refusing overflowing polygon geometry\n");
        return false;
    }
    uint32_t material;
    if (!vk_rt_find_or_add_material(geometry, shader, 0, material)) return false;
    const float sort = shader ? shader->Drawn().sort : kSortOpaque;
    vk_rt_mark_effect_material(geometry, material, sort >= kSortBlend, sort == kSortDecal);
    if (!vk_rt_geometry_reserve(&geometry, uint32_t(vertices.size()), uint32_t(indices))) return false;
    // The first three vertices give the normal for the whole polygon, which is taken to be flat.
    // If they lie on one line, it is up.
    const Vec3 normal = NormalizedOr(
        Cross(vertices[1].position - vertices[0].position, vertices[2].position - vertices[0].position), kUp);
    const uint32_t base = geometry.vertexCount;
    for (const PolyVertex& v : vertices) {
        if (!PushVertex(geometry, v.position, normal, v.texCoord.x, v.texCoord.y, PackColor(v.color), material)) {
            return false;
        }
    }
    // Every triangle starts at vertex 0: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (uint32_t i = 1; i + 1 < vertices.size(); ++i) {
        for (uint32_t index : {base, base + i, base + i + 1}) {
            if (!vk_rt_push_index(geometry, index)) return false;
        }
    }
    CountTriangles(geometry, material, int32_t(vertices.size() - 2));
    ++geometry.effectCount;
    return true;
}
