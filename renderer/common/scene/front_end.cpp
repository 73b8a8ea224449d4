/*
 * Keeps the front end's current state, and switches the entity number and orientation together, so
 * that sort keys and culling agree on the entity.
 */
#include "renderer/common/scene/front_end.h"

#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/shadows/shadow_plan.h"
#include "renderer/common/world/world.h"

FrontEndState frontEnd;

void R_ResetFrontEnd() {
    renderer = {};
    frontEnd = {};
    R_ForgetEntityLights();
    frameData = {};
    shadowPlan = kNoShadowPlan;
    R_ForgetWorld();
}

void R_MakeWorldCurrent() {
    frontEnd.entityNumber = kWorldEntityNumber;
    frontEnd.orientation = frontEnd.view.world;
}

SceneEntity& R_MakeEntityCurrent(int number) {
    SceneEntity& entity = frontEnd.scene.entities[static_cast<size_t>(number)];
    frontEnd.entityNumber = number;
    // Depends on the current view, so an entity must be made current again after the view changes.
    frontEnd.orientation = R_OrientEntityForView(entity, frontEnd.view);
    return entity;
}
