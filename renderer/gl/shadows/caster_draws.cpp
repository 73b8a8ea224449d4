#include "renderer/gl/shadows/caster_draws.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world_surface.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"

namespace {

constexpr float kMaxReceiverBias = 64;
constexpr float kNearPlane = 1;
constexpr int kHardFilterTaps = 1;
constexpr int kIndexesPerGridCell = 6;

/// What a caster's vertex holds besides its position. A shadow map keeps only depth, so a batch reads these only
/// when it is lit by projected lights, whose pass picks the lit vertices and faces them to the light.
struct CasterAttributes {
    Vec4 normal;
    Vec2 texCoords0;
    Vec2 texCoords1;
    ByteColor colour;
    uint32_t dlightMask;
};

/// One caster's share of a light's meshes.
struct CasterMesh {
    uint32_t firstVertex, vertexCount;
    uint32_t firstIndex, indexCount;  ///< Its indexes count from its first vertex.
    SurfaceKind kind;
    uint32_t dlightMask;
    uint32_t features;
    bool lit;  ///< Some of its vertices are marked for dynamic lights.
};

/// A grid too large for one batch would be drawn in pieces while it is being tessellated.
bool FitsOneBatch(const Surface& surface) {
    if (surface.kind != SK_GRID) return true;
    const auto& grid = surface.As<PatchGrid>();
    return grid.width * grid.height <= SHADER_MAX_VERTEXES &&
           (grid.width - 1) * (grid.height - 1) * kIndexesPerGridCell <= SHADER_MAX_INDEXES;
}

/// The casters of one light, tessellated and moved off their surfaces once, so that each of its cube faces only
/// copies them: the offset depends on the light's position and the caster's placement, never on the face.
class LightCasterMeshes {
public:
    /// Another light begins.
    void Forget() { built_ = false; }

    /// Tessellates the light's casters, unless they are held already. No batch may be open.
    void Build(const DynamicLight& light, double seconds) {
        if (std::exchange(built_, true)) return;
        positions_.clear();
        attributes_.clear();
        indexes_.clear();
        meshes_.clear();
        int entityNumber = -1;
        for (const LitSurface* entry = light.firstSurface; entry; entry = entry->next) {
            meshes_.emplace_back();
            if (!TakesMesh(*entry)) continue;
            const SortKeyFields fields = R_UnpackSortKey(entry->key);
            if (fields.entityNumber != entityNumber) {
                RB_MakeEntityCurrent(fields.entityNumber, seconds);
                entityNumber = fields.entityNumber;
            }
            meshes_.back() = Tessellate(*entry->surface, fields.shader->Drawn().cullType);
        }
    }

    /// The mesh of the light's `index`th caster, if it has one.
    const CasterMesh* Find(int index) const {
        if (index < 0 || index >= std::ssize(meshes_) || !meshes_[index]) return nullptr;
        return &*meshes_[index];
    }

    /// Appends a mesh to the open batch. Its positions and indexes are all that a depth-only batch draws; the rest
    /// of its vertices is copied only once the batch is lit.
    void Append(const CasterMesh& mesh) const {
        RB_CheckOverflow(static_cast<int>(mesh.vertexCount), static_cast<int>(mesh.indexCount));
        const auto base = static_cast<uint32_t>(tess.vertexCount);
        for (uint32_t i = 0; i < mesh.indexCount; ++i)
            tess.indexes[tess.indexCount++] = base + indexes_[mesh.firstIndex + i];
        std::copy_n(positions_.begin() + mesh.firstVertex, mesh.vertexCount, tess.xyz.begin() + base);
        tess.vertexCount += static_cast<int>(mesh.vertexCount);
        const bool batchWasLit = tess.dlightMask != 0;
        tess.surfaceKind = mesh.kind;
        tess.dlightMask |= mesh.dlightMask;
        tess.surfaceFeatures |= mesh.features;
        if (!mesh.lit && !batchWasLit) return;
        // The meshes before this one in the batch are unlit, so only their marks need to be written.
        if (!batchWasLit) std::fill_n(tess.vertexDlightMask.begin(), base, 0u);
        CopyAttributes(mesh, base);
    }

private:
    /// Casters that the faces draw from the world buffers need no mesh.
    static bool TakesMesh(const LitSurface& entry) {
        if (entry.use != SurfaceUse::kShadowOnly || !R_IsShadowCaster(entry, CasterPass::kLight)) return false;
        const bool fromWorldBuffers = R_SortKeyEntity(entry.key) == kWorldEntityNumber && r_vbo->integer &&
                                      RB_SurfaceWorldBufferItem(*entry.surface);
        return !fromWorldBuffers && FitsOneBatch(*entry.surface);
    }

    CasterMesh Tessellate(const Surface& surface, CullType cull) {
        R_BeginTessSurface(*builtinShaders.missing, 0);
        tess.worldBufferAllowed = false;
        tess.casterCull = cull;
        RB_TessSurface(surface);
        RB_OffsetShadowCasterVertices();
        const CasterMesh mesh = {static_cast<uint32_t>(positions_.size()),
                                 static_cast<uint32_t>(tess.vertexCount),
                                 static_cast<uint32_t>(indexes_.size()),
                                 static_cast<uint32_t>(tess.indexCount),
                                 tess.surfaceKind,
                                 tess.dlightMask,
                                 tess.surfaceFeatures,
                                 BatchIsLit()};
        indexes_.insert(indexes_.end(), tess.indexes.begin(), tess.indexes.begin() + tess.indexCount);
        positions_.insert(positions_.end(), tess.xyz.begin(), tess.xyz.begin() + tess.vertexCount);
        for (int i = 0; i < tess.vertexCount; ++i) {
            attributes_.push_back({tess.normal[i], tess.texCoords0[i], tess.texCoords1[i], tess.vertexColors[i],
                                   tess.vertexDlightMask[i]});
        }
        tess.Empty();
        return mesh;
    }

    static bool BatchIsLit() {
        return tess.dlightMask != 0 ||
               std::any_of(tess.vertexDlightMask.begin(), tess.vertexDlightMask.begin() + tess.vertexCount,
                           [](uint32_t mask) { return mask != 0; });
    }

    void CopyAttributes(const CasterMesh& mesh, uint32_t base) const {
        for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
            const CasterAttributes& vertex = attributes_[mesh.firstVertex + i];
            const uint32_t at = base + i;
            tess.normal[at] = vertex.normal;
            tess.texCoords0[at] = vertex.texCoords0;
            tess.texCoords1[at] = vertex.texCoords1;
            tess.vertexColors[at] = vertex.colour;
            tess.vertexDlightMask[at] = vertex.dlightMask;
        }
    }

    bool built_ = false;
    std::vector<Vec4> positions_;
    std::vector<CasterAttributes> attributes_;
    std::vector<uint32_t> indexes_;
    std::vector<std::optional<CasterMesh>> meshes_;
};

LightCasterMeshes lightMeshes;

/// The boxes of one light's casters, placed in the world once for all its cube faces: a caster's placement does not
/// change with the face.
class LightCasterCorners {
public:
    /// Another light begins.
    void Forget() { corners_.clear(); }

    /// None when the caster has no box.
    const BoxCorners* Find(int index, const Surface& surface, int entityNumber, const refEntity* entity) {
        if (index >= std::ssize(corners_)) corners_.resize(index + 1);
        std::optional<Placed>& placed = corners_[index];
        if (!placed) {
            const std::optional<Bounds> bounds = shadowCaches.casterBounds.Get(index, surface, entityNumber, entity);
            placed =
                Placed{bounds.has_value(), bounds ? R_PlaceBoxCorners(*bounds, backEnd.orientation) : BoxCorners{}};
        }
        return placed->valid ? &placed->corners : nullptr;
    }

private:
    struct Placed {
        bool valid;
        BoxCorners corners;
    };
    std::vector<std::optional<Placed>> corners_;
};

LightCasterCorners lightCorners;

/// Draws casters depth only: static world surfaces straight from the world buffers, moved off their surfaces by the
/// caster program, and the rest through batches of the default shader.
class CasterDrawer {
public:
    /// `meshes`, when given, holds the casters of the light that is drawn.
    CasterDrawer(double sceneSeconds, const LightCasterMeshes* meshes) : seconds_(sceneSeconds), meshes_(meshes) {}
    ~CasterDrawer() {
        Flush();
        LeaveOffsetMode();
    }

    /// `index` is the caster's place in its light's list, for the cache of boxes; -1 for none.
    void Add(const DrawSurface& entry, int index) {
        const SortKeyFields fields = R_UnpackSortKey(entry.key);
        if (fields.entityNumber != entityNumber_) {
            Flush();
            RB_MakeEntityCurrent(fields.entityNumber, seconds_);
            entityNumber_ = fields.entityNumber;
        }
        if (!r_nocull->integer && Culled(*entry.surface, index)) return;
        const Shader& shader = fields.shader->Drawn();
        if (batchOpen_ && tess.casterCull != shader.cullType) Flush();
        ++drawn_;
        const int item =
            fields.entityNumber == kWorldEntityNumber && r_vbo->integer ? RB_SurfaceWorldBufferItem(*entry.surface) : 0;
        if (item && DrawFromWorldBuffers(shader, item)) return;
        LeaveOffsetMode();
        const CasterMesh* mesh = meshes_ ? meshes_->Find(index) : nullptr;
        OpenBatch(shader.cullType, mesh != nullptr);
        mesh ? meshes_->Append(*mesh) : RB_TessSurface(*entry.surface);
    }

    int Drawn() const { return drawn_; }

private:
    bool Culled(const Surface& surface, int index) {
        const refEntity* entity = backEnd.DrawsWorldEntity() ? nullptr : backEnd.entity;
        const float bias = r_dlightShadowCasterNormalBias->value;
        if (index >= 0) {
            const BoxCorners* corners = lightCorners.Find(index, surface, entityNumber_, entity);
            return corners && R_CornersOutsideView(*corners, backEnd.view, bias);
        }
        const std::optional<Bounds> bounds = R_GetSurfaceBounds(surface, entity);
        return bounds && R_BoxCornersInLightSpace(*bounds, backEnd.orientation, backEnd.view, bias);
    }

    bool DrawFromWorldBuffers(const Shader& shader, int item) {
        Flush();
        if (!offsetMode_) offsetMode_ = RB_BindCasterOffsetProgram(backEnd.view.origin);
        if (!offsetMode_) return false;
        GL_SetCullMode(shader.cullType);
        if (RB_DrawWorldBufferItemDepth(shader, item)) {
            ++shadowCaches.counters.dlightDraws;
            return true;
        }
        LeaveOffsetMode();
        return false;
    }

    void LeaveOffsetMode() {
        if (!offsetMode_) return;
        RB_LeaveWorldBufferDepthMode();
        RB_DisableARBPrograms();
        offsetMode_ = false;
    }

    /// A batch holds either meshes that were moved off their surfaces already or surfaces that are not yet.
    void OpenBatch(CullType cull, bool offsetApplied) {
        if (batchOpen_ && tess.casterOffsetApplied != offsetApplied) Flush();
        if (batchOpen_) return;
        R_BeginTessSurface(*builtinShaders.missing, 0);
        tess.worldBufferAllowed = false;
        tess.casterCull = cull;
        tess.casterOffsetApplied = offsetApplied;
        batchOpen_ = true;
    }

    void Flush() {
        if (!batchOpen_) return;
        if (tess.indexCount > 0) {
            ++shadowCaches.counters.dlightBatches;
            ++shadowCaches.counters.dlightDraws;
        }
        RB_EndSurface();
        tess.casterOffsetApplied = false;
        batchOpen_ = false;
    }

    double seconds_;
    const LightCasterMeshes* meshes_;
    int entityNumber_ = -1;
    int drawn_ = 0;
    bool batchOpen_ = false;
    bool offsetMode_ = false;
};

}  // namespace

void RB_ForgetLightCasterMeshes() {
    lightMeshes.Forget();
    lightCorners.Forget();
}

int RB_DrawDlightShadowCasters(DynamicLight& light) {
    const double seconds = backEnd.scene.seconds;
    int drawn = 0;
    lightMeshes.Build(light, seconds);
    {
        CasterDrawer drawer(seconds, &lightMeshes);
        int index = 0;
        for (const LitSurface* entry = light.firstSurface; entry; entry = entry->next, ++index) {
            if (entry->use == SurfaceUse::kShadowOnly && R_IsShadowCaster(*entry, CasterPass::kLight)) {
                drawer.Add(*entry, index);
            }
        }
        drawn = drawer.Drawn();
    }
    RB_MakeEntityCurrent(kWorldEntityNumber, seconds);
    return drawn;
}

int RB_DrawSpotShadowCasters(std::span<const DrawSurface> surfaces, double sceneSeconds) {
    int drawn = 0;
    {
        CasterDrawer drawer(sceneSeconds, nullptr);
        for (const DrawSurface& entry : surfaces) {
            if (R_IsShadowCaster(entry, CasterPass::kLight)) drawer.Add(entry, -1);
        }
        drawn = drawer.Drawn();
    }
    RB_MakeEntityCurrent(kWorldEntityNumber, sceneSeconds);
    return drawn;
}

void RB_RecordDlightShadowFace(const FaceRecordArgs& args, bool cached, bool rendered, int surfaces) {
    if (!r_shadowCorrectness->integer) return;
    ShadowCorrectnessReport& report = backEnd.shadows.correctness;
    if (!report.active) {
        const CasterBiases biases = R_LightCasterBiases();
        report = {.active = true,
                  .viewCount = backEnd.shadows.viewCount,
                  .frameCount = backEnd.shadows.frameCount,
                  .atlasWidth = args.atlas.width,
                  .atlasHeight = args.atlas.height,
                  .generation = args.generation,
                  .tileSize = args.atlas.tileSize,
                  .clearDepth = 1,
                  .receiverBias = B_ClampFloat(0, kMaxReceiverBias, r_dlightShadowBias->value),
                  .casterDepthBias = biases.depth,
                  .casterSlopeBias = biases.slope,
                  .casterNormalBias = biases.normal,
                  .requestedFilter = r_dlightShadowFilter->integer,
                  .effectiveFilter = kShadowFilterHard,
                  .taps = kHardFilterTaps};
    }
    const DlightShadowRecord* record = args.record;
    const PixelRect tile = record ? record->tiles[args.face] : PixelRect{};
    report.faces.push_back({.lightIndex = record ? record->lightIndex : -1,
                            .shadowNumber = record ? record->shadowNumber : -1,
                            .face = args.face,
                            .firstTile = record ? record->firstTile : -1,
                            .tileSize = record ? record->tileSize : 0,
                            .atlasX = tile.x,
                            .atlasY = tile.y,
                            .viewport = args.view.viewport,
                            .scissor = args.view.scissor,
                            .apiViewport = args.view.viewport,
                            .apiScissor = args.view.scissor,
                            .nearDistance = kNearPlane,
                            .farDistance = args.view.farDistance,
                            .cached = cached,
                            .rendered = rendered,
                            .surfaces = cached ? -1 : surfaces,
                            .projection = args.view.projection,
                            .modelView = args.view.world.modelView});
}
