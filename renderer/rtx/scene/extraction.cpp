/*
 * Collects the triangles for ray tracing into two kinds of geometry set: the static world, from
 * the surfaces of world model 0, and the dynamic scene, from entities and polygons. It chooses
 * what takes part, with which shader and flags, and leaves the vertices to the builders. Tangents
 * are computed last, when all triangles are present. If a step fails, the geometry is freed and
 * the extraction returns false, so a caller does not get half a set. Both extractions write their
 * totals to one shared stats record, which lasts until the next run overwrites it.
 */
#include "renderer/rtx/scene/extraction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "renderer/common/engine/services.h"
#include "renderer/common/models/iqm.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/models/mdr.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/scene/scene_entity.h"
#include "renderer/common/scene/scene_state.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/world.h"
#include "renderer/rtx/settings/rt_setting.h"

namespace {

// Presets are numbered from 1. Slot 0 of the table only fills the place of preset 0, which takes
// its budget from a setting instead.
constexpr int kPresetCount = 4;
/// The model entities of quality presets low, medium, high and ultra.
constexpr float kPresetInstances[kPresetCount + 1] = {0, 384, 768, 1536, 3072};
constexpr int kDefaultInstanceBudget = 1024;
// Applied after scaling, so a budget scale of 0 still leaves room for 64 models.
constexpr float kMinInstances = 64, kMaxInstances = 16384;
constexpr int kMaxMd3Lod = 2;
/// Entries of the material table printed by the material diagnostics.
constexpr uint32_t kMaterialLinesShown = 24;
constexpr int kMaterialDebugWorld = 2;
/// Polygon names that mark a decal when the heuristics are on.
constexpr const char* kDecalPolygonWords[] = {"decal", "mark", "bullet", "scorch", "impact"};

/// What the world extraction saw, for its summary.
struct WorldCounts {
    // The reference sum comes from the sizes of the surfaces, not from what the builders kept, so
    // that ReportWorld can compare the two.
    uint32_t faces = 0, grids = 0, soups = 0, referenceTriangles = 0, shaderFallbacks = 0;
    // Sky and non-structural surfaces are left out of the geometry; overlays and fogged ones stay
    // in it as occluders.
    uint32_t sky = 0, overlays = 0, fogged = 0, nonStructural = 0;
};

// Handed out by reference, so a caller that needs the values past the next extraction must copy
// them.
vk_rt_extraction_stats stats;

const Shader* DefaultShader() { return builtinShaders.missing; }

/// Whether a world surface is left out: sky, or an overlay that is neither opaque nor see-through.
bool SkippedWorldSurface(const Shader& shader, WorldCounts& counts) {
    // Tested before the sort, so a sky surface counts as sky whatever its sort is.
    if (shader.isSky || (shader.surfaceFlags & kSurfaceSky)) {
        ++counts.sky;
        return true;
    }
    if (shader.sort != kSortOpaque && shader.sort != kSortSeeThrough) {
        ++counts.nonStructural;
        return true;
    }
    return false;
}

/// The occluder-only flag of a world surface whose colour stays with the raster path.
uint32_t OccluderFlag(const WorldSurface& surface, const Shader& shader, WorldCounts& counts) {
    // Fog comes first, so a fogged surface with an overlay shader counts once, as fogged.
    if (surface.fogIndex != 0) {
        ++counts.fogged;
        return RT_MAT_OCCLUDER_ONLY;
    }
    if (!RB_ShaderIsSimpleOpaque(shader)) {
        ++counts.overlays;
        return RT_MAT_OCCLUDER_ONLY;
    }
    return 0;
}

/// Adds one face, grid or soup; other kinds add nothing. `reference` sums the triangles raster would draw.
bool AddWorldGeometry(vk_rt_geometry& geometry, const Surface& data, const Shader* shader, uint32_t flags,
                      WorldCounts* counts) {
    switch (data.kind) {
        case SK_FACE: {
            const auto& face = data.As<PlanarSurface>();
            // Both increments belong to the if through the comma. Only the world passes counts;
            // brush models pass null and stay out of the reference sum.
            if (counts) ++counts->faces, counts->referenceTriangles += uint32_t(face.indexes.size() / 3);
            return vk_rt_add_face(geometry, face, shader, flags);
        }
        case SK_GRID: {
            const auto& grid = data.As<PatchGrid>();
            if (counts) {
                ++counts->grids;
                // The builder adds nothing for a single row or column, and the reference must
                // agree. A grid of 3 by 3 counts 2 * 2 * 2 = 8 triangles.
                if (grid.width > 1 && grid.height > 1) {
                    counts->referenceTriangles += uint32_t((grid.width - 1) * (grid.height - 1) * 2);
                }
            }
            return vk_rt_add_grid(geometry, grid, shader, flags);
        }
        case SK_TRIANGLES: {
            const auto& soup = data.As<TriangleSurface>();
            if (counts) ++counts->soups, counts->referenceTriangles += uint32_t(soup.indexes.size() / 3);
            return vk_rt_add_triangles(geometry, soup, shader, flags);
        }
        default: return true;
    }
}

// Gives failing paths one exit: the partly built set is released before false goes back to the
// caller.
bool Fail(vk_rt_geometry& geometry) {
    vk_rt_geometry_free(geometry);
    return false;
}

void PrintMaterials(const vk_rt_geometry& geometry) {
    uint32_t textured = 0;
    // The comparison adds 1 for each material with a texture; a negative index means none.
    for (uint32_t i = 0; i < geometry.materialCount; ++i) textured += geometry.materials[i].textureIndex >= 0;
    R_Print("RTX RT: world materials with albedo textures: %u / %u\n", textured, geometry.materialCount);
    for (uint32_t i = 0; i < std::min(geometry.materialCount, kMaterialLinesShown); ++i) {
        const vk_rt_material& m = geometry.materials[i];
        R_Print("RTX RT material[%u] '%s': flags=0x%x base=(%.2f %.2f %.2f) rm=(%.2f %.2f) emissiveScale=%.2f "
                "alphaCutoff=%.2f cs=(%u %u %u) tex=%d\n",
                i, m.name, m.flags, m.baseColor[0], m.baseColor[1], m.baseColor[2], m.roughness, m.metallic,
                m.emissiveScale, m.alphaCutoff, m.baseColorSpace, m.normalHint, m.emissiveColorSpace, m.textureIndex);
    }
}

void ReportWorld(const vk_rt_geometry& geometry, const WorldCounts& counts) {
    // The sums differ when, for example, a builder drops triangles whose indices lie outside their
    // vertices. This warning does not depend on the debug settings, unlike the summary below.
    if (uint32_t(geometry.triangleCount) != counts.referenceTriangles) {
        R_Warn("RTX RT: world triangle count mismatch (rt=%u raster_ref=%u)\n", uint32_t(geometry.triangleCount),
               counts.referenceTriangles);
    }
    if (rtx_setting_int("rtx_rt_debug_as_stats", 0) > 0) {
        R_DeveloperPrint(
            "RTX RT: world extraction complete (faces=%u, grids=%u, triangles=%u, trianglesRef=%u, vertices=%u, "
            "indices=%u, materials=%u, maskedTriangles=%u, anyHitTriangles=%u, degenerate=%u, shaderFallbacks=%u)\n",
            counts.faces, counts.grids, uint32_t(geometry.triangleCount), counts.referenceTriangles,
            geometry.vertexCount, geometry.indexCount, geometry.materialCount, uint32_t(geometry.maskedTriangleCount),
            uint32_t(geometry.anyHitTriangleCount), uint32_t(geometry.degenerateCount), counts.shaderFallbacks);
        if (counts.sky) {
            R_DeveloperPrint("RTX RT: skipped %u sky surfaces from RT BLAS (sky handled via miss/environment)\n",
                             counts.sky);
        }
        if (counts.overlays) {
            R_DeveloperPrint("RTX RT: retained %u authored-overlay structural surfaces as shadow/visibility "
                             "occluders\n",
                             counts.overlays);
        }
        if (counts.fogged) {
            R_DeveloperPrint("RTX RT: retained %u fogged structural surfaces as shadow/visibility occluders while "
                             "raster owns fog color\n",
                             counts.fogged);
        }
        if (counts.nonStructural) {
            R_DeveloperPrint("RTX RT: skipped %u non-structural authored overlay surfaces from RT BLAS\n",
                             counts.nonStructural);
        }
    }
    if (rtx_setting_int("rtx_rt_material_debug", 0) >= kMaterialDebugWorld) PrintMaterials(geometry);
}

/// The shader of a model mesh: the entity's own, its skin's for the mesh's name, the mesh's, or the default.
const Shader* MeshShader(const refEntity& entity, const MeshSurface& mesh, bool md3) {
    // The first source that applies decides. A shader set on the entity overrides both the skin
    // and the mesh.
    if (entity.customShader) return R_GetShaderByHandle(entity.customShader);
    if (entity.customSkin > 0 && R_IsCustomSkin(entity.customSkin)) {
        // Once a custom skin is in use, a mesh name it does not list gets the default shader, not
        // the mesh's own.
        const Shader* shader = R_SkinForHandle(entity.customSkin).ShaderFor(mesh.name);
        return shader ? shader : DefaultShader();
    }
    if (!mesh.shaders.empty()) {
        // Skin numbers wrap: number 5 with 3 shaders picks 5 % 3 = 2, and a negative number picks
        // 0. Other formats use the first shader.
        const size_t choice = md3 ? size_t(std::max(entity.skinNumber, 0)) % mesh.shaders.size() : 0;
        if (mesh.shaders[choice]) return mesh.shaders[choice];
    }
    return DefaultShader();
}

// Surfaces are built in model space by the same code as the world and then moved to the entity.
// All of them are marked as occluders, with no test for sky or sort. A handle without brush data
// adds nothing and is not a failure.
bool AddBrushModel(vk_rt_geometry& geometry, const refEntity& entity, const BrushModel* brush) {
    if (!brush) return true;
    const vk_rt_placement placement = {entity.axis, entity.origin};
    for (const WorldSurface& surface : brush->surfaces) {
        // Taken before the surface is added, so that only its own vertices are moved and those of
        // earlier surfaces are not moved again.
        const uint32_t first = geometry.vertexCount;
        const Shader* shader = surface.shader ? surface.shader : DefaultShader();
        if (!AddWorldGeometry(geometry, *surface.data, shader, RT_MAT_OCCLUDER_ONLY, nullptr)) return false;
        vk_rt_transform_vertices(geometry, first, placement);
    }
    return true;
}

bool AddMd3(vk_rt_geometry& geometry, const refEntity& entity, const Model& model, bool first_person) {
    // The selected level is held to levels 0 to 2 and to those the model has: level 4 of 5 becomes
    // 2, and a model with one level uses 0. The model needs at least one level, or the upper bound
    // would fall below the lower.
    const int lod = std::clamp(R_SelectModelLod(entity), 0, std::min(kMaxMd3Lod, model.lodCount - 1));
    const Md3Model* md3 = model.md3[lod];
    if (!md3) return true;
    return vk_rt_add_md3_model(geometry, entity, *md3, MeshShader, first_person);
}

bool AddIqm(vk_rt_geometry& geometry, const refEntity& entity, const IqmModel& iqm, bool first_person) {
    const int skinning = rtx_setting_int("rtx_rt_iqm_skinning", 1);
    // Must outlive the builder call below, because in_pose is only a view into this array.
    std::array<BoneMatrix, kMaxBones> pose;
    vk_rt_iqm_pose in_pose;
    // A model without frames, or without poses, is traced in its bind pose.
    if (skinning >= 1 && !iqm.joints.empty() && !iqm.poses.empty() && iqm.frameCount > 0) {
        // Negative frames count from the end: frame -1 of 10 becomes 9. The MD3 builder instead
        // lifts them to 0.
        const auto wrap = [&](int frame) {
            const int wrapped = frame % iqm.frameCount;
            return wrapped < 0 ? wrapped + iqm.frameCount : wrapped;
        };
        // Setting 2 poses the model at its current frame without blending; 1 mixes in the old
        // frame, and 0 skips the pose altogether.
        const float back_lerp = skinning == 2 ? 0 : std::clamp(entity.backLerp, 0.0f, 1.0f);
        R_ComputeIQMPoseMatrices(iqm, wrap(entity.frame), wrap(entity.oldFrame), back_lerp, pose);
        // Limits the view to the joints the model has, and to the array's capacity if it has more.
        in_pose = std::span(pose.data(), std::min(iqm.joints.size(), pose.size()));
    }
    return vk_rt_add_iqm_model(geometry, entity, iqm, in_pose, MeshShader, first_person);
}

bool IsDecalPolygon(const ScenePoly& polygon) {
    if (polygon.kind == SK_BAD || !polygon.shader) return false;
    const Shader& shader = R_GetShaderByHandle(polygon.shader)->Drawn();
    // The sort settles it without regard to the name. Only when it says no, and the heuristics are
    // on, is the name searched for the listed words.
    if (shader.sort == kSortDecal) return true;
    if (!rtx_setting_on("rtx_rt_material_heuristics")) return false;
    return std::ranges::any_of(kDecalPolygonWords,
                               [&](const char* word) { return vk_rt_name_contains(shader.name, word); });
}

// Relies on the order of the enumeration: a type placed between these two would be treated as a
// beam.
bool IsBeam(RefEntityType type) { return type >= kRefBeam && type <= kRefLightning; }

}  // namespace

// A model for the viewer's own eyes is hidden in portals, mirrors and auxiliary scenes, and one
// for mirrors only shows nowhere else. An entity with both flags is therefore never seen.
bool vk_rt_entity_seen(const refEntity& entity, const vk_rt_dynamic_scene& scene) {
    const bool ownViewOnly = entity.renderfx & kRenderOwnViewOnly;
    const bool mirrorsOnly = entity.renderfx & kRenderMirrorsOnly;
    if (ownViewOnly && (scene.portalOrMirror || (scene.sceneFlags & kSceneAuxiliary))) return false;
    return !mirrorsOnly || scene.portalOrMirror;
}

// Adds to whatever the geometry holds and does not clear it first, so the triangle check in
// ReportWorld fits a set that starts empty. Without a loaded world, or with a world model that has
// no surfaces, it returns false before touching the geometry.
bool vk_rt_extract_world(vk_rt_geometry& geometry) {
    if (!world || world->models.empty() || world->models[0].surfaces.empty()) return false;
    WorldCounts counts;
    for (const WorldSurface& surface : world->models[0].surfaces) {
        const Shader* shader = surface.shader;
        if (!shader) shader = DefaultShader(), ++counts.shaderFallbacks;
        if (SkippedWorldSurface(*shader, counts)) continue;
        const uint32_t flags = OccluderFlag(surface, *shader, counts);
        if (!AddWorldGeometry(geometry, *surface.data, shader, flags, &counts)) return Fail(geometry);
    }
    // Waits for the last surface, since it replaces the placeholder tangents of the whole set.
    if (!vk_rt_compute_tangents(geometry)) return Fail(geometry);
    stats.worldTriangles = uint32_t(geometry.triangleCount);
    stats.worldMaskedTriangles = uint32_t(geometry.maskedTriangleCount);
    ReportWorld(geometry, counts);
    // A world without a single triangle counts as a failure, though its report has been printed by
    // then.
    if (geometry.vertexCount <= 2 || geometry.indexCount <= 2) return Fail(geometry);
    return true;
}

// Entities that are not models, or have no model handle, return true without counting. An accepted
// kind raises ingested on success even if its data was absent and nothing was added, so it still
// uses up budget.
bool vk_rt_add_model_entity(vk_rt_geometry& geometry, const SceneEntity& entity, uint32_t& ingested) {
    if (entity.reType != kRefModel || !entity.model) return true;
    const Model& model = R_ModelForHandle(entity.model);
    const bool first_person = entity.renderfx & kRenderOwnViewOnly;
    bool ok = true;
    switch (model.kind) {
        case ModelKind::kBrush: ok = AddBrushModel(geometry, entity, model.brush); break;
        case ModelKind::kMd3: ok = AddMd3(geometry, entity, model, first_person); break;
        // The triangles of this format are not read; its bounds at the entity's place stand in for
        // it as a box.
        case ModelKind::kMdr: {
            Vec3 mins, maxs;
            RE_GetModelBounds(entity.model, &mins, &maxs);
            ok = vk_rt_add_bounds_box(geometry, entity, mins, maxs, DefaultShader());
            break;
        }
        case ModelKind::kIqm: ok = !model.iqm || AddIqm(geometry, entity, *model.iqm, first_person); break;
        default: return true;
    }
    if (ok) ++ingested;
    return ok;
}

// The effects setting works in steps: 0 adds none, 1 adds sprites and beams, 2 adds all polygons
// too. Decal polygons have their own switch and are added below 2 as well when marks are on. The
// geometry is freed first, so nothing of an earlier scene remains, and a scene with nothing to add
// succeeds with an empty set.
bool vk_rt_extract_dynamic(vk_rt_geometry& geometry, const vk_rt_dynamic_scene& scene, float budget_scale) {
    const int effects = std::max(rtx_setting_int("rtx_rt_dynamic_effects", 1), 0);
    const uint32_t budget = std::max(vk_rt_instance_budget(budget_scale), 1u);
    const bool first_person_first = rtx_setting_int("rtx_rt_first_person_priority", 1) != 0;
    const bool marks = rtx_setting_int("rtx_rt_marks_enable", 1) != 0;
    vk_rt_geometry_free(geometry);
    if (scene.entities.empty() && (!scene.hasPolygonList || (effects <= 1 && !marks))) return true;

    uint32_t ingested = 0;
    const auto model_pass = [&](auto wanted) {
        for (const SceneEntity& entity : scene.entities) {
            if (entity.reType != kRefModel || !vk_rt_entity_seen(entity, scene) || !wanted(entity)) continue;
            // The budget limits models only; sprites, beams and polygons are added regardless of
            // it.
            if (ingested >= budget) continue;
            if (!vk_rt_add_model_entity(geometry, entity, ingested)) return false;
        }
        return true;
    };
    const auto first_person = [](const SceneEntity& e) { return (e.renderfx & kRenderOwnViewOnly) != 0; };
    // With priority on, two passes with opposite tests visit each model once, the viewer's own
    // first. With a single pass, a long entity list could spend the budget before reaching them.
    const bool models_ok = first_person_first ? model_pass(first_person) &&
                                                    model_pass([&](const SceneEntity& e) { return !first_person(e); })
                                              : model_pass([](const SceneEntity&) { return true; });
    if (!models_ok) return Fail(geometry);

    uint32_t effect_count = 0;
    if (effects >= 1) {
        for (const SceneEntity& entity : scene.entities) {
            if (!vk_rt_entity_seen(entity, scene)) continue;
            const Shader* shader = entity.customShader ? R_GetShaderByHandle(entity.customShader) : DefaultShader();
            if (entity.reType == kRefSprite) {
                if (!vk_rt_add_sprite(geometry, entity, scene.view, shader)) return Fail(geometry);
                ++effect_count;
            } else if (IsBeam(entity.reType)) {
                bool added;
                if (!vk_rt_add_beam(geometry, entity, scene.view, shader, added)) return Fail(geometry);
                // Adds 1 only if there was a quad; a beam of no length succeeds without one.
                effect_count += added;
            }
        }
    }
    if (scene.hasPolygonList && (effects >= 2 || marks)) {
        for (const ScenePoly& polygon : scene.polygons) {
            if (effects < 2 && !IsDecalPolygon(polygon)) continue;
            const Shader* shader = polygon.shader ? R_GetShaderByHandle(polygon.shader) : DefaultShader();
            if (!vk_rt_add_poly(geometry, polygon.vertices, shader)) return Fail(geometry);
            effect_count += polygon.vertices.size() > 2;
        }
    }

    // Replaces the tallies the builders kept along the way, where of the models only boxes had
    // raised surfaceCount.
    geometry.surfaceCount = int32_t(ingested);
    geometry.effectCount = int32_t(effect_count);
    // Set after the triangles were counted, so CountTriangles did not see this flag. The any-hit
    // total is therefore set to all triangles below.
    for (uint32_t i = 0; i < geometry.materialCount; ++i) geometry.materials[i].flags |= RT_MAT_OCCLUDER_ONLY;
    geometry.anyHitTriangleCount = geometry.triangleCount;
    // Tangents need at least one triangle. Unlike the world, a dynamic set without any is still a
    // success.
    if (geometry.vertexCount >= 3 && geometry.indexCount >= 3 && !vk_rt_compute_tangents(geometry)) {
        return Fail(geometry);
    }
    stats.dynamicMaskedTriangles = uint32_t(geometry.maskedTriangleCount);
    return true;
}

// Preset 3 at a scale of 0.5 gives 1536 * 0.5 = 768. Preset 0 reads the budget setting, and the
// scale counts only while the adaptive budget is on. At a scale of 0.01 the default 1024 becomes
// 10 and is raised to 64.
uint32_t vk_rt_instance_budget(float budget_scale) {
    const int preset = std::clamp(rtx_setting_int("rtx_rt_quality_preset", 0), 0, kPresetCount);
    const float base = preset >= 1 ? kPresetInstances[preset]
                                   : float(rtx_setting_int("rtx_rt_as_instance_budget", kDefaultInstanceBudget));
    const float scale = rtx_setting_on("rtx_rt_adaptive_budget") ? budget_scale : 1;
    return uint32_t(std::clamp(std::trunc(base * scale), kMinInstances, kMaxInstances));
}

const vk_rt_extraction_stats& vk_rt_last_extraction_stats() { return stats; }
