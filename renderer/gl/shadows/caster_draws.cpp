#include "renderer/gl/shadows/caster_draws.h"

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"

namespace {

constexpr float kMaxReceiverBias = 64;
constexpr float kNearPlane = 1;
constexpr int kHardFilterTaps = 1;

/// Draws casters depth only: static world surfaces straight from the world buffers, moved off their surfaces by the
/// caster program, and the rest through batches of the default shader.
class CasterDrawer {
public:
    explicit CasterDrawer(double sceneSeconds) : seconds_(sceneSeconds) {}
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
        Tessellate(*entry.surface, shader.cullType);
    }

    int Drawn() const { return drawn_; }

private:
    bool Culled(const Surface& surface, int index) {
        const refEntity* entity = backEnd.DrawsWorldEntity() ? nullptr : backEnd.entity;
        const std::optional<Bounds> bounds = index >= 0
                                                 ? shadowCaches.casterBounds.Get(index, surface, entityNumber_, entity)
                                                 : R_GetSurfaceBounds(surface, entity);
        return bounds && R_BoxCornersInLightSpace(*bounds, backEnd.orientation, backEnd.view,
                                                  r_dlightShadowCasterNormalBias->value);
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

    void Tessellate(const Surface& surface, CullType cull) {
        if (!batchOpen_) {
            R_BeginTessSurface(*builtinShaders.missing, 0);
            tess.worldBufferAllowed = false;
            tess.casterCull = cull;
            batchOpen_ = true;
        }
        RB_TessSurface(surface);
    }

    void Flush() {
        if (!batchOpen_) return;
        if (tess.indexCount > 0) {
            ++shadowCaches.counters.dlightBatches;
            ++shadowCaches.counters.dlightDraws;
        }
        RB_EndSurface();
        batchOpen_ = false;
    }

    double seconds_;
    int entityNumber_ = -1;
    int drawn_ = 0;
    bool batchOpen_ = false;
    bool offsetMode_ = false;
};

}  // namespace

int RB_DrawDlightShadowCasters(DynamicLight& light) {
    const double seconds = backEnd.scene.seconds;
    int drawn = 0;
    {
        CasterDrawer drawer(seconds);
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
        CasterDrawer drawer(sceneSeconds);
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
