#include "renderer/gl/shadows/caster_draws.h"

#include <algorithm>
#include <vector>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/caster_meshes.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"

namespace {

/// Static world surfaces are drawn from the world buffers, moved off their surfaces by the caster program.
bool DrawnFromWorldBuffers(const LightCaster& caster) {
    return caster.fields.entityNumber == kWorldEntityNumber && r_vbo->integer &&
           RB_SurfaceWorldBufferItem(*caster.entry->surface);
}

LightCasterMeshes lightMeshes(DrawnFromWorldBuffers);

LightCasterFaces lightFaces;

/// Draws casters depth only: static world surfaces straight from the world buffers, moved off their surfaces by the
/// caster program, and the rest through batches of the default shader.
class CasterDrawer {
public:
    /// `face` is the light's cube face that is drawn; -1 for none.
    CasterDrawer(double sceneSeconds, int face = -1) : seconds_(sceneSeconds), face_(face) {}
    ~CasterDrawer() {
        Flush();
        LeaveOffsetMode();
    }

    /// `index` is the caster's place in its light's list, for the cache of boxes; -1 for none. `mesh`, when given, is
    /// what the light's faces draw of it.
    void Add(const DrawSurface& entry, const SortKeyFields& fields, int index, const CasterMesh* mesh = nullptr) {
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
        OpenBatch(shader.cullType, mesh != nullptr);
        mesh ? LightCasterMeshes::Append(*mesh) : RB_TessSurface(*entry.surface);
    }

    int Drawn() const { return drawn_; }
    /// The entity whose casters are drawn now; -1 before the first.
    int EntityNumber() const { return entityNumber_; }

private:
    bool Culled(const Surface& surface, int index) {
        const refEntity* entity = backEnd.DrawsWorldEntity() ? nullptr : backEnd.entity;
        if (index >= 0) return lightFaces.Outside(index, face_, surface, entityNumber_, entity);
        const std::optional<Bounds> bounds = R_GetSurfaceBounds(surface, entity);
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
    int face_;
    int entityNumber_ = -1;
    int drawn_ = 0;
    bool batchOpen_ = false;
    bool offsetMode_ = false;
};

}  // namespace

void RB_ForgetWorldCasterMeshes() { lightMeshes.ForgetWorld(); }

void RB_BeginLightCasterView() { lightMeshes.BeginView(); }

std::span<const LightCaster> RB_BeginLightCasterFaces(const DynamicLight& light,
                                                      std::span<const ViewSetup, kCubeFaces> faces) {
    lightMeshes.Begin(light);
    lightFaces.Begin(faces);
    return lightMeshes.Casters();
}

int RB_DrawDlightShadowCasters(int face) {
    const double seconds = backEnd.scene.seconds;
    int drawn = 0;
    lightMeshes.Build(seconds);
    {
        CasterDrawer drawer(seconds, face);
        const bool culls = !r_nocull->integer;
        const std::vector<LightCaster>& casters = lightMeshes.Casters();
        for (size_t place = 0; place < casters.size(); ++place) {
            const LightCaster& caster = casters[place];
            // Most casters lie outside most faces; once an earlier face has found that out, adding one of them to the
            // entity that is current would do nothing.
            const bool sameEntity = caster.fields.entityNumber == drawer.EntityNumber();
            if (culls && sameEntity && lightFaces.KnownOutside(caster.index, face)) continue;
            drawer.Add(*caster.entry, caster.fields, caster.index, lightMeshes.MeshOf(place));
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
            const SortKeyFields fields = R_UnpackSortKey(entry.key);
            if (R_IsShadowCaster(entry, fields, CasterPass::kLight)) drawer.Add(entry, fields, -1);
        }
        drawn = drawer.Drawn();
    }
    RB_MakeEntityCurrent(kWorldEntityNumber, sceneSeconds);
    return drawn;
}
