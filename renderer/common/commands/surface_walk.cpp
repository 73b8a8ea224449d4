/*
 * Batches sorted surfaces for the tessellator while keeping the back end's current entity in step
 * with them. RB_TakeView copies a view into backEnd, and SurfaceWalk then overwrites the entity,
 * orientation and clock there as it goes from surface to surface. The walk opens no batch itself:
 * its caller asks NeedsNewBatch, ends the old batch and begins the next, and only then calls Add.
 * Suspend draws what is left and puts the world's state back.
 */
#include "renderer/common/commands/surface_walk.h"

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/models/model.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

/// A weapon this near would seem to float in front of the screen, so it converges at the near plane.
void LoadViewWeaponProjection() {
    // Changes a copy, so that backEnd.view keeps the projection that SetDepthHack loads again
    // afterwards.
    ViewSetup view = backEnd.view;
    R_BuildProjectionMatrix(view, r_znear->value, false);
    Backend_LoadProjection(view.projection);
}

}  // namespace

void RB_TakeView(const DrawViewCommand& command) {
    backEnd.scene = command.scene;
    backEnd.view = command.view;
    backEnd.shadows = command.shadows;
    RB_ForgetBlendedPoses();
}

// The scene's time comes as an argument because backEnd.scene.seconds is overwritten here. At 10
// seconds, an entity with an offset of 2 gets 8, and a following one with an offset of 3 gets 7,
// not 5.
void RB_MakeEntityCurrent(int entityNumber, double sceneSeconds) {
    if (entityNumber == kWorldEntityNumber) {
        backEnd.entity = &backEnd.worldEntity;
        backEnd.scene.seconds = sceneSeconds;
        backEnd.orientation = backEnd.view.world;
    } else {
        backEnd.entity = &backEnd.scene.entities[static_cast<size_t>(entityNumber)];
        backEnd.scene.seconds = sceneSeconds - backEnd.entity->ShaderTimeSeconds();
        backEnd.orientation = R_OrientEntityForView(*backEnd.entity, backEnd.view);
    }
    Backend_LoadModelView(backEnd.orientation.modelView);
}

SurfaceWalk::SurfaceWalk(DynamicLight* light) : light_(light), sceneSeconds_(backEnd.scene.seconds) {
    RB_MakeEntityCurrent(kWorldEntityNumber, sceneSeconds_);
}

// Keys that differ only in their entity bits can share a batch, if the shader or
// r_forceMergeEntities allows it. Ask Continues first: for an unmergeable shader this gives true
// even when the key is unchanged.
bool SurfaceWalk::NeedsNewBatch(const DrawSurface& entry, const SortKeyFields& fields) const {
    if (!hasKey_ || ((entry.key ^ key_) & ~kSortKeyEntityMask)) return true;
    return !fields.shader->entityMergeable && !r_forceMergeEntities->integer;
}

void SurfaceWalk::Add(const DrawSurface& entry, const SortKeyFields& fields) {
    // Compares with the previous key, so it must come before key_ is replaced, and before
    // tessellation, which needs the new entity.
    if (!hasKey_ || fields.entityNumber != R_SortKeyEntity(key_)) ChangeEntity(fields.entityNumber);
    hasKey_ = true;
    key_ = entry.key;
    RB_TessSurface(*entry.surface);
}

void SurfaceWalk::Suspend() {
    // Comes first, so that the batch is drawn before the world's matrix and depth range replace
    // its own.
    RB_EndSurface();
    Backend_UnbindWorldBuffers();
    RB_MakeEntityCurrent(kWorldEntityNumber, sceneSeconds_);
    SetDepthHack(false, false);
    // Makes the next Add set up its entity again, even if it is the same one.
    hasKey_ = false;
}

void SurfaceWalk::ChangeEntity(int entityNumber) {
    RB_MakeEntityCurrent(entityNumber, sceneSeconds_);
    RB_UpdateShaderTime();
    if (light_) {
        R_DlightsToEntitySpace({light_, 1}, backEnd.orientation);
        tess.lightParamsDirty = true;
    } else if ((backEnd.DrawsWorldEntity() || backEnd.entity->needsDlights) && R_DlightMode() == kDlightsProjected) {
        R_DlightsToEntitySpace(backEnd.scene.lights, backEnd.orientation);
    }
    const bool depthHack = backEnd.entity->renderfx & kRenderDepthHack;
    SetDepthHack(depthHack, depthHack && (backEnd.entity->renderfx & kRenderCrosshair));
}

void SurfaceWalk::SetDepthHack(bool depthHack, bool crosshair) {
    const bool ownProjection = depthHack && !crosshair;
    // Only stereo views swap projections. Going from weapon to crosshair, the view's projection
    // returns while the depth range stays as it is.
    if (backEnd.view.stereoFrame != kStereoCenter && ownProjection != (depthHack_ && !crosshair_)) {
        ownProjection ? LoadViewWeaponProjection() : Backend_LoadProjection(backEnd.view.projection);
    }
    if (depthHack != depthHack_) Backend_SetDepthRange(depthHack ? DepthRange::kViewWeapon : DepthRange::kWhole);
    depthHack_ = depthHack;
    crosshair_ = crosshair;
}

void RB_DrawLightSurfaces(DynamicLight& light, LitSurfaceFilter filter) {
    SurfaceWalk walk(&light);
    for (const LitSurface* entry = light.firstSurface; entry; entry = entry->next) {
        if (entry->use != SurfaceUse::kDrawn || (filter && !filter(*entry))) continue;
        if (walk.Continues(*entry)) {
            RB_TessSurface(*entry->surface);
            continue;
        }
        const SortKeyFields fields = R_UnpackSortKey(entry->key);
        if (walk.NeedsNewBatch(*entry, fields)) {
            // The old batch ends before Add can switch the entity under it.
            RB_EndSurface();
            R_BeginTessSurface(*fields.shader, fields.fogIndex);
        }
        walk.Add(*entry, fields);
    }
    walk.Suspend();
}
