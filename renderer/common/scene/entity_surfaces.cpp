#include "renderer/common/scene/entity_surfaces.h"

#include "renderer/common/engine/services.h"
#include "renderer/common/models/model.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/casters.h"
#include "renderer/common/world/world.h"
#include "renderer/common/world/world_walk.h"

namespace {

/// Stands for every entity that the back end shapes by itself.
constexpr Surface kEntitySurface = {SK_ENTITY};

bool IsOwnView() { return !frontEnd.view.IsThroughPortal() && !(frontEnd.scene.flags & kSceneAuxiliary); }

void QueueEntitySurface(const refEntity& entity, const Shader& shader, int fogIndex) {
    // A mirrors-only entity is left out of any view that is not through a portal, so it shows up
    // only in reflections and portals.
    if ((entity.renderfx & kRenderMirrorsOnly) && !frontEnd.view.IsThroughPortal()) return;
    R_QueueDrawSurface(kEntitySurface, shader, fogIndex, false);
}

int FogOf(const refEntity& entity) {
    // A crosshair takes fog index 0 whatever fog its origin lies in.
    return entity.renderfx & kRenderCrosshair ? 0 : R_FogForSphere(entity.origin, entity.radius);
}

void AddEntity(SceneEntity& entity) {
    switch (entity.reType) {
        case kRefModel:
            // A model that could not be resolved is still drawn, as an entity surface with the
            // missing shader.
            if (!R_AddModelSurfaces(entity, nullptr)) QueueEntitySurface(entity, *builtinShaders.missing, 0);
            return;
        case kRefSprite:
        case kRefBeam:
        case kRefRailCore:
        case kRefRailRings:
        case kRefLightning: return QueueEntitySurface(entity, *R_GetShaderByHandle(entity.customShader), FogOf(entity));
        case kRefPortalMarker: return;
        default: R_Drop("R_AddEntitySurfaces: Bad reType");
    }
}

}  // namespace

// With casters the same dispatch serves a shadow pass; null means that the surfaces are queued for
// drawing.
bool R_AddModelSurfaces(SceneEntity& entity, ShadowCasterContext* casters) {
    const Model& model = R_ModelForHandle(entity.model);
    switch (model.kind) {
        case ModelKind::kBad: return false;
        case ModelKind::kBrush:
            if (casters) {
                R_AddBrushModelCasters(*model.brush, *casters);
            } else {
                R_AddBrushModelSurfaces(entity, *model.brush);
            }
            return true;
        case ModelKind::kMd3: R_AddMD3Surfaces(entity, casters); return true;
        case ModelKind::kMdr: R_MDRAddAnimSurfaces(entity, casters); return true;
        case ModelKind::kIqm: R_AddIQMSurfaces(entity, casters); return true;
    }
    R_Drop("R_AddEntitySurfaces: Bad modeltype");
}

void R_AddEntitySurfaces() {
    if (!r_drawentities->integer) return;
    const bool ownView = IsOwnView();
    for (int number = 0; number < std::ssize(frontEnd.scene.entities); ++number) {
        // Comes before the filter and AddEntity, which need the entity; whatever is queued next
        // carries this number in its key.
        SceneEntity& entity = R_MakeEntityCurrent(number);
        if (ownView || !(entity.renderfx & kRenderOwnViewOnly)) AddEntity(entity);
    }
}
