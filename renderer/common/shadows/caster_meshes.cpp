#include "renderer/common/shadows/caster_meshes.h"

#include <algorithm>
#include <utility>

#include "base/prefetch.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world_surface.h"

namespace {

constexpr int kIndexesPerGridCell = 6;

/// How far ahead of the caster being made the light's casters are looked up: where their records are found, then the
/// records themselves, and then the geometries that the records lead to, so that memory answers each while the
/// casters before them are made.
constexpr size_t kSlotsAhead = 16;
constexpr size_t kRecordsAhead = 8;
constexpr size_t kGeometriesAhead = 4;

/// A grid too large for one batch would be drawn in pieces while it is being tessellated.
bool FitsOneBatch(const Surface& surface) {
    if (surface.kind != SK_GRID) return true;
    const auto& grid = surface.As<PatchGrid>();
    return grid.width * grid.height <= SHADER_MAX_VERTEXES &&
           (grid.width - 1) * (grid.height - 1) * kIndexesPerGridCell <= SHADER_MAX_INDEXES;
}

bool IsWorldSpace(const ViewOrientation& space) { return space.origin == Vec3{} && space.axis == kIdentityAxis; }

}  // namespace

bool LightCasterMeshes::TakesMesh(const LightCaster& caster) const {
    return !(fromWorldBuffers_ && fromWorldBuffers_(caster)) && FitsOneBatch(*caster.entry->surface);
}

void LightCasterMeshes::Begin(const DynamicLight& light) {
    built_ = false;
    R_FindLightCasters(light, casters_);
    meshes_.assign(casters_.size(), std::nullopt);
    pending_.clear();
    for (size_t i = 0; i < casters_.size(); ++i) {
        if (TakesMesh(casters_[i])) pending_.push_back({i, {}});
    }
}

void LightCasterMeshes::Build(double seconds) {
    if (std::exchange(built_, true)) return;
    const auto find = [&](size_t i) {
        const LightCaster& caster = casters_[pending_[i].caster];
        pending_[i].found = kept_.Find(*caster.entry->surface, caster.fields.entityNumber);
    };
    const auto prefetch = [&](size_t i) {
        const LightCaster& caster = casters_[pending_[i].caster];
        kept_.Prefetch(*caster.entry->surface, caster.fields.entityNumber);
    };
    const auto fetchGeometry = [&](size_t i) { KeptCasters::PrefetchGeometry(pending_[i].found); };
    const size_t count = pending_.size();
    for (size_t i = 0; i < std::min(count, kSlotsAhead); ++i) prefetch(i);
    for (size_t i = 0; i < std::min(count, kRecordsAhead); ++i) find(i);
    for (size_t i = 0; i < std::min(count, kGeometriesAhead); ++i) fetchGeometry(i);
    int entityNumber = -1;
    for (size_t i = 0; i < count; ++i) {
        if (i + kSlotsAhead < count) prefetch(i + kSlotsAhead);
        if (i + kRecordsAhead < count) find(i + kRecordsAhead);
        if (i + kGeometriesAhead < count) fetchGeometry(i + kGeometriesAhead);
        const LightCaster& caster = casters_[pending_[i].caster];
        if (caster.fields.entityNumber != entityNumber) {
            RB_MakeEntityCurrent(caster.fields.entityNumber, seconds);
            entityNumber = caster.fields.entityNumber;
        }
        meshes_[pending_[i].caster] =
            Mesh(pending_[i].found, *caster.entry->surface, caster.fields.shader->Drawn().cullType, entityNumber);
    }
}

CasterMesh LightCasterMeshes::Mesh(const KeptCasters::Found& found, const Surface& surface, CullType cull,
                                   int entityNumber) {
    const CasterGeometry& geometry = kept_.Get(found, surface, cull, entityNumber);
    const CasterLights lights = R_CasterLightsNow(surface, geometry);
    const std::span<const uint32_t> indexes = geometry.Indexes();
    // The moved positions were just written; the indexes are read first by the faces.
    B_Prefetch(indexes.data(), indexes.size_bytes());
    return {.geometry = &geometry,
            .moved = geometry.Moved(),
            .indexes = indexes,
            .kind = geometry.kind,
            .features = geometry.features,
            .dlightMask = lights.mask,
            .uniformMask = lights.uniform,
            .lit = lights.lit};
}

void LightCasterMeshes::Append(const CasterMesh& mesh) {
    const auto vertexCount = static_cast<uint32_t>(mesh.moved.size());
    const auto indexCount = static_cast<uint32_t>(mesh.indexes.size());
    RB_CheckOverflow(static_cast<int>(vertexCount), static_cast<int>(indexCount));
    const auto base = static_cast<uint32_t>(tess.vertexCount);
    RB_AppendIndexes(mesh.indexes, base);
    std::copy_n(mesh.moved.begin(), vertexCount, tess.xyz.begin() + base);
    tess.vertexCount += static_cast<int>(vertexCount);
    const bool batchWasLit = tess.dlightMask != 0;
    tess.surfaceKind = mesh.kind;
    tess.dlightMask |= mesh.dlightMask;
    tess.surfaceFeatures |= mesh.features;
    const CasterGeometry& geometry = *mesh.geometry;
    if (!mesh.lit && !batchWasLit) {
        // The overlay of normals draws those of every batch.
        if (r_shownormals->integer) std::copy_n(geometry.Normals().begin(), vertexCount, tess.normal.begin() + base);
        return;
    }
    // The meshes before this one in the batch are unlit, so only their marks need to be written.
    if (!batchWasLit) std::fill_n(tess.vertexDlightMask.begin(), base, 0u);
    std::copy_n(geometry.Normals().begin(), vertexCount, tess.normal.begin() + base);
    const auto masks = tess.vertexDlightMask.begin() + base;
    // A geometry without lit values has vertices that none of the batch's lights reads: they take its own marks.
    if (!geometry.KeepsLitValues()) {
        std::fill_n(masks, vertexCount, mesh.dlightMask);
        return;
    }
    std::copy_n(geometry.TexCoords0().begin(), vertexCount, tess.texCoords0.begin() + base);
    std::copy_n(geometry.TexCoords1().begin(), vertexCount, tess.texCoords1.begin() + base);
    std::copy_n(geometry.Colours().begin(), vertexCount, tess.vertexColors.begin() + base);
    if (mesh.uniformMask) {
        std::fill_n(masks, vertexCount, mesh.dlightMask);
    } else {
        std::copy_n(geometry.DlightMasks().begin(), vertexCount, masks);
    }
}

void LightCasterFaces::Begin(std::span<const ViewSetup, kCubeFaces> faces, std::span<const LightCaster> casters) {
    sides_ = CubeFaceSides(faces, r_dlightShadowCasterNormalBias->value);
    // Sized for all of the light's casters at once, rather than grown by each of them in turn.
    outside_.assign(casters.empty() ? 0 : static_cast<size_t>(casters.back().index) + 1, std::nullopt);
    placement_.reset();
}

CubeFaceSides::FaceMask LightCasterFaces::FindFaces(int index, const Surface& surface, int entityNumber,
                                                    const refEntity* entity) {
    if (index >= std::ssize(outside_)) outside_.resize(index + 1);
    const CubeFaceSides::FaceMask faces =
        FacesOutside(shadowCaches.casterBounds.Get(index, surface, entityNumber, entity), InWorldSpace(entityNumber));
    outside_[index] = faces;
    return faces;
}

bool LightCasterFaces::InWorldSpace(int entityNumber) {
    if (!placement_ || placement_->entityNumber != entityNumber) {
        placement_ = Placement{entityNumber, IsWorldSpace(backEnd.orientation)};
    }
    return placement_->worldSpace;
}

CubeFaceSides::FaceMask LightCasterFaces::FacesOutside(const std::optional<Bounds>& bounds, bool worldSpace) const {
    if (!bounds) return 0;
    if (worldSpace) return sides_.WorldBoxOutside(*bounds);
    return sides_.CornersOutside(R_PlaceBoxCorners(*bounds, backEnd.orientation));
}
