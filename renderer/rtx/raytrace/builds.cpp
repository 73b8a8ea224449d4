/*
 * Builds the bottom-level structures of the static world and of the dynamic scene from geometry
 * gathered on the processor, and decides frame by frame whether the dynamic one needs work. Both
 * builds go the same way: extract, drop bad triangles, charge the estimated bytes to the build
 * budget, upload, build, then store the counts and mark the top level dirty.
 * vk_rt_update_dynamic_blas stands in front of the dynamic build and compares a signature of the
 * seen entities with the one of the last build. The results live in vk_rt_scene, so the top level
 * has to be built after both.
 */
#include "renderer/rtx/raytrace/builds.h"

#include <algorithm>
#include <array>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/scene/scene_entity.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/structure_rules.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/scene/extraction.h"
#include "renderer/rtx/settings/rt_setting.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"

// The world, dynamic and top-level builds, and the policy that decides when the dynamic scene is built again.

namespace {

// One buffer serves both readers: the structure build takes it by device address, and the shaders
// read it as a storage buffer.
constexpr VkBufferUsageFlags kGeometryUsage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                                              VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT |
                                              VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
// Coherent memory needs no flush between the processor's write and the device's read.
constexpr VkMemoryPropertyFlags kHostMemory =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkBuildAccelerationStructureFlagsKHR kFastTrace = VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;

// The build steps over the whole packed vertex, so it reads the position and passes by the
// attributes behind it.
constexpr uint32_t kVertexStride = sizeof(RtPackedVertex);
/// A geometry set needs more vertices and indexes than this to be built.
constexpr uint32_t kMinGeometryCount = 2;
/// The dynamic materials listed by rtx_rt_material_debug 3.
constexpr uint32_t kListedMaterials = 24;
constexpr int kListMaterialsLevel = 3;

/// The names of one geometry set's buffers and structure.
struct GeometryNames {
    const char* vertices;
    const char* indices;
    const char* materials;
    const char* blas;
};
constexpr GeometryNames kWorldNames = {"rt world vertices", "rt world indices", "rt world materials", "rt world blas"};
constexpr GeometryNames kDynamicNames = {"rt dynamic vertices", "rt dynamic indices", "rt dynamic materials",
                                         "rt dynamic scene blas"};

bool Reporting() { return rtx_setting_int("rtx_rt_debug_as_stats", 0) > 0; }

void ReportDropped(uint32_t dropped, const char* which) {
    if (dropped && Reporting())
        R_Warn("RTX RT: dropped %u invalid/degenerate %s triangles before BLAS build\n", dropped, which);
}

/// Owns the geometry an extraction gathered on the processor until its upload is done.
struct ExtractedGeometry {
    vk_rt_geometry set{};
    // This also runs on the early returns of the two builds, so a failed step needs no cleanup of
    // the gathered copy.
    ~ExtractedGeometry() { vk_rt_geometry_free(set); }
};

/// Fills the set's three buffers and builds its structure; the counts are stored on success.
bool UploadAndBuild(const vk_rt_geometry& set, vk_rt_geometry_buffers* gpu, const GeometryNames& names, bool opaque,
                    bool compaction) {
    // The count is widened before the multiplication, because a product of two 32-bit values could
    // wrap.
    const VkDeviceSize vertex_bytes = VkDeviceSize(set.vertexCount) * kVertexStride;
    const VkDeviceSize index_bytes = VkDeviceSize(set.indexCount) * sizeof(uint32_t);
    if (!vk_rt_ensure_buffer(&gpu->vertices, vertex_bytes, kGeometryUsage, kHostMemory, true, names.vertices) ||
        !vk_rt_upload(&gpu->vertices, set.vertices, size_t(vertex_bytes)))
        return false;
    if (!vk_rt_ensure_buffer(&gpu->indices, index_bytes, kGeometryUsage, kHostMemory, true, names.indices) ||
        !vk_rt_upload(&gpu->indices, set.indices, size_t(index_bytes)))
        return false;
    if (!vk_rt_upload_materials(set.materials, set.materialCount, &gpu->materials, &gpu->material_count,
                                names.materials))
        return false;
    // The counts follow the uploads and come before the structure build, so they describe the
    // buffers even when that build fails.
    gpu->vertex_count = set.vertexCount;
    gpu->index_count = set.indexCount;
    return vk_rt_build_triangles_blas(&gpu->blas, gpu->vertices, set.vertexCount, kVertexStride, gpu->indices,
                                      set.indexCount, opaque, compaction, names.blas);
}

// The device must be done with these objects first; the dynamic callers wait for that when
// something exists. The reset at the end also zeroes the counts, so a set that is gone reports no
// vertices and no materials to the shaders.
void DestroyGeometryBuffers(vk_rt_geometry_buffers* gpu) {
    vk_rt_destroy_as(&gpu->blas);
    vk_rt_destroy_buffer(&gpu->vertices);
    vk_rt_destroy_buffer(&gpu->indices);
    vk_rt_destroy_buffer(&gpu->materials);
    *gpu = {};
}

// A single part is enough. When the vertices were uploaded but the indexes failed, the remains
// still have to be waited for and freed.
bool DynamicExists() {
    const vk_rt_geometry_buffers& d = vk_rt_scene.dynamic;
    return d.blas.handle || d.vertices.buffer || d.indices.buffer || d.materials.buffer;
}

// The masked count in the statistics is the sum of both sets. This is the world's share, and the
// whole figure while there is no dynamic structure.
uint64_t WorldMaskedTriangles() { return vk_rt_last_extraction_stats().worldMaskedTriangles; }

void ListDynamicMaterials(const vk_rt_geometry& set) {
    if (rtx_setting_int("rtx_rt_material_debug", 0) < kListMaterialsLevel) return;
    const uint32_t listed = std::min(set.materialCount, kListedMaterials);
    for (uint32_t i = 0; i < listed; ++i) {
        const vk_rt_material& m = set.materials[i];
        R_Print("RTX RT dynamic material[%u] '%s': flags=0x%x rm=(%.2f %.2f) emissiveScale=%.2f alphaCutoff=%.2f\n", i,
                m.name, m.flags, m.roughness, m.metallic, m.emissiveScale, m.alphaCutoff);
    }
}

/// The frame's entities as the signature reads them; the list keeps its room between frames.
std::span<const RtSignatureEntity> SignatureEntities(const vk_rt_dynamic_scene& scene) {
    // The returned span points into this list, so it holds until the next call clears it.
    static std::vector<RtSignatureEntity> entities;
    entities.clear();
    for (const SceneEntity& e : scene.entities) {
        // An entity left out here has no part in the signature, so its movement alone does not ask
        // for a rebuild.
        if (!vk_rt_entity_seen(e, scene)) continue;
        entities.push_back(
            {int(e.reType), e.model, e.frame, e.oldFrame, e.backLerp, e.axis, e.origin, e.oldOrigin, e.renderfx});
    }
    return entities;
}

// The settings are read again at each call, so a change takes effect with the next frame. A
// missing one keeps the default that the settings struct starts with.
RtDynamicPolicy DynamicPolicy() {
    RtDynamicPolicySettings settings;
    settings.quality_preset = rtx_setting_int("rtx_rt_quality_preset", 0);
    settings.rebuild_interval = rtx_setting_int("rtx_rt_as_rebuild_interval", settings.rebuild_interval);
    settings.prep_frame_stride = rtx_setting_int("rtx_rt_prep_frame_stride", settings.prep_frame_stride);
    settings.dirty_threshold = rtx_setting_float("rtx_rt_as_dirty_threshold", settings.dirty_threshold);
    return rtx_dynamic_policy(settings);
}

/// Takes the dynamic structure away while rtx_rt_dynamic_blas is off.
bool DisableDynamic() {
    vk_rt_scene_record& s = vk_rt_scene;
    const bool exists = DynamicExists();
    const bool counted = s.dynamic_entities || s.dynamic_effects || s.stats.dynamic_triangles;
    // Later frames with the setting still off leave here, without waiting for the device or
    // dirtying the top level again.
    if (!exists && !counted) return true;
    if (exists) {
        if (Reporting())
            R_DeveloperPrint(
                "RTX RT: dynamic BLAS disabled via rtx_rt_dynamic_blas 0, using world-only TLAS instances\n");
        // Commands of an earlier frame may still use the buffers. When the wait fails nothing has
        // been changed yet, and the next frame tries again.
        if (!vk_rt_wait_gpu("dynamic BLAS disable")) return false;
    }
    DestroyGeometryBuffers(&s.dynamic);
    s.dynamic_entities = s.dynamic_effects = 0;
    s.stats.dynamic_triangles = 0;
    s.stats.masked_triangles = WorldMaskedTriangles();
    // The temporal pass takes the dynamic motion as the current centre minus the previous one;
    // making them equal leaves no motion behind for geometry that is gone.
    s.last_dynamic_centroid = s.dynamic_centroid = s.previous_dynamic_centroid;
    // Clearing leftover counts does not touch an instance, so the top level is rebuilt only when
    // something was really destroyed.
    if (exists) s.tlas_dirty = true;
    return true;
}

/// The centre of the box around every vertex; `fallback` without vertices.
Vec3 GeometryCentre(const vk_rt_geometry& set, Vec3 fallback) {
    if (!set.vertexCount) return fallback;
    // The result is the middle of the extent and not the mean of the points: vertices at x 0, 2
    // and 10 give 5, where the mean is 4.
    Vec3 low = {set.vertices[0].xyz[0], set.vertices[0].xyz[1], set.vertices[0].xyz[2]};
    Vec3 high = low;
    for (uint32_t i = 1; i < set.vertexCount; ++i) {
        for (size_t axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], set.vertices[i].xyz[axis]);
            high[axis] = std::max(high[axis], set.vertices[i].xyz[axis]);
        }
    }
    return (low + high) * 0.5f;
}

/// Too little dynamic geometry: the structure and its buffers go, the counts of what was seen stay.
bool ClearDynamic() {
    vk_rt_scene_record& s = vk_rt_scene;
    if (DynamicExists() && !vk_rt_wait_gpu("dynamic geometry cleanup")) return false;
    DestroyGeometryBuffers(&s.dynamic);
    s.stats.dynamic_triangles = 0;
    s.stats.masked_triangles = WorldMaskedTriangles();
    // The top level must lose its instance of the structure that was just destroyed.
    s.tlas_dirty = true;
    return true;
}

}  // namespace

// Once the world is built, calls return at the first test until the structure or world_built is
// cleared. A failure at a later step frees the world's buffers and leaves world_built false, so
// the next dispatch starts again at the extraction.
bool vk_rt_build_world_blas(uint64_t* used, uint64_t budget) {
    vk_rt_scene_record& s = vk_rt_scene;
    if (s.world.blas.built && s.world_built) return true;
    ExtractedGeometry world;
    uint32_t dropped = 0;
    const auto fail = [&] {
        DestroyGeometryBuffers(&s.world);
        s.world_built = false;
        return false;
    };
    if (!vk_rt_extract_world(world.set) || !vk_rt_drop_bad_triangles(world.set, dropped)) return fail();
    ReportDropped(dropped, "world");

    const bool compaction = rtx_setting_on("rtx_rt_as_compaction");
    // One triangle that needs the any-hit shader makes the whole geometry non-opaque; without one,
    // rays can pass over any-hit calls entirely.
    const bool opaque = world.set.anyHitTriangleCount == 0;
    // The estimate gets the compaction flag too, since the sizes a build needs depend on its
    // flags.
    VkBuildAccelerationStructureFlagsKHR flags = kFastTrace;
    if (compaction) flags |= VK_BUILD_ACCELERATION_STRUCTURE_ALLOW_COMPACTION_BIT_KHR;
    const uint64_t needed = vk_rt_estimate_blas_bytes(world.set.vertexCount, world.set.indexCount, opaque, flags);
    // The budget is charged before the upload, so a refused build has cost no buffer work.
    if (!vk_rt_charge_build_budget(needed, used, budget, Reporting())) return fail();
    if (!UploadAndBuild(world.set, &s.world, kWorldNames, opaque, compaction)) return fail();

    // The byte counts add up over builds and include the scratch allocation; the triangle counts
    // below are replaced.
    s.stats.world_bytes += vk_rt_scratch.allocation_size + s.world.blas.size;
    s.stats.world_triangles = uint64_t(world.set.triangleCount);
    s.stats.masked_triangles = WorldMaskedTriangles();
    s.world_built = true;
    s.tlas_dirty = true;
    return true;
}

// Up to the wait, a failure leaves the earlier structure and its buffers as they were. On false
// the caller also keeps its old signature and frame number, so the policy judges the next frame
// against the last build that succeeded.
bool vk_rt_build_dynamic_blas(const vk_rt_dynamic_scene& scene, float budget_scale, uint64_t* used, uint64_t budget) {
    vk_rt_scene_record& s = vk_rt_scene;
    ExtractedGeometry dynamic;
    uint32_t dropped = 0;
    if (!vk_rt_extract_dynamic(dynamic.set, scene, budget_scale)) return false;
    if (!vk_rt_drop_bad_triangles(dynamic.set, dropped)) return false;
    ReportDropped(dropped, "dynamic");
    const vk_rt_geometry& set = dynamic.set;
    // This comes before the test for too little geometry, so that an empty set takes the previous
    // centre and shows no motion.
    s.dynamic_centroid = GeometryCentre(set, s.previous_dynamic_centroid);
    // Three is the smallest count that passes, which is one triangle.
    if (set.vertexCount <= kMinGeometryCount || set.indexCount <= kMinGeometryCount) return ClearDynamic();

    const bool opaque = set.anyHitTriangleCount == 0;
    const uint64_t needed = vk_rt_estimate_blas_bytes(set.vertexCount, set.indexCount, opaque, kFastTrace);
    if (!vk_rt_charge_build_budget(needed, used, budget, Reporting())) return false;
    // The upload writes host-visible buffers that an earlier frame may still be reading.
    if (DynamicExists() && !vk_rt_wait_gpu("dynamic geometry upload")) return false;
    // Compaction stays off, as it would add a copy to a structure that is replaced often.
    if (!UploadAndBuild(set, &s.dynamic, kDynamicNames, opaque, false)) return false;

    // These replace the signature's counts, stored by the caller, with what the extraction really
    // took.
    s.dynamic_entities = uint32_t(set.surfaceCount);
    s.dynamic_effects = uint32_t(set.effectCount);
    s.stats.dynamic_triangles = uint64_t(set.triangleCount);
    s.stats.masked_triangles = WorldMaskedTriangles() + uint64_t(set.maskedTriangleCount);
    s.stats.dynamic_bytes += vk_rt_scratch.allocation_size + s.dynamic.blas.size;
    s.tlas_dirty = true;
    if (Reporting())
        R_DeveloperPrint("RTX RT: dynamic extraction complete (entities=%u, effects=%u, vertices=%u, indices=%u, "
                         "triangles=%u, materials=%u, maskedTriangles=%u, anyHitTriangles=%u, degenerate=%u)\n",
                         s.dynamic_entities, s.dynamic_effects, set.vertexCount, set.indexCount,
                         uint32_t(set.triangleCount), set.materialCount, uint32_t(set.maskedTriangleCount),
                         uint32_t(set.anyHitTriangleCount), uint32_t(set.degenerateCount));
    ListDynamicMaterials(set);
    return true;
}

bool vk_rt_update_dynamic_blas(const vk_rt_dynamic_scene& scene, int64_t frame, float budget_scale, uint64_t* used,
                               uint64_t budget) {
    vk_rt_scene_record& s = vk_rt_scene;
    if (!rtx_setting_int("rtx_rt_dynamic_blas", 1)) {
        if (!DisableDynamic()) return false;
        s.last_dynamic_build_frame = frame;
        return true;
    }
    const RtDynamicPolicy policy = DynamicPolicy();
    const RtDynamicSignature signature =
        rtx_dynamic_signature(SignatureEntities(scene), uint32_t(scene.polygons.size()), policy.signature_quantum,
                              s.previous_dynamic_centroid);
    // The counts and the centre are stored before the decision, so the temporal pass sees the
    // entities move even on frames that keep the older structure.
    s.dynamic_entities = signature.entities;
    s.dynamic_effects = signature.effects;
    s.dynamic_centroid = signature.centroid;

    const RtDynamicHistory history = {DynamicExists(), s.last_dynamic_build_frame, s.dynamic_signature,
                                      s.last_dynamic_centroid};
    // Polygons count for themselves, so a view that has nothing else dynamic is still not taken
    // for empty.
    const bool has_content = signature.entities || signature.effects || !scene.polygons.empty();
    switch (rtx_dynamic_action(policy, history, {frame, signature.hash, signature.centroid, has_content})) {
        // A skip is a success, because the older structure can still be traced. The build frame
        // and the signature stay as they are, so the interval runs on from the last real build.
        case RtDynamicAction::kStrideSkip: ++s.stats.stride_skips; return true;
        case RtDynamicAction::kRebuildSkip: ++s.stats.rebuild_skips; return true;
        // The empty state is recorded like a build, though no device work was done and the top
        // level need not change.
        case RtDynamicAction::kStayEmpty:
            s.last_dynamic_build_frame = frame;
            s.dynamic_signature = signature.hash;
            s.stats.dynamic_triangles = 0;
            s.stats.masked_triangles = WorldMaskedTriangles();
            return true;
        case RtDynamicAction::kBuild: break;
    }
    if (!vk_rt_build_dynamic_blas(scene, budget_scale, used, budget)) return false;
    // The history moves on only after a build that succeeded.
    s.last_dynamic_centroid = s.dynamic_centroid;
    s.last_dynamic_build_frame = frame;
    s.dynamic_signature = signature.hash;
    return true;
}
