/*
 * Gives portal surfaces the view they show, and deals with markers at their spawn. A surface with
 * a target finds its camera in a delayed think, once the other entities have had time to spawn.
 * ConnectToCamera then copies the camera's place, roll, direction and turning into the surface's
 * own state, so a later change to the camera is not followed.
 */
#include "base/math/directions.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/world/map_classes.h"

// The map entities that only mark a place or a view.

namespace {

enum CameraFlag { kCameraTurnsSlowly = 0x1, kCameraTurnsFast = 0x2, kCameraHoldsStill = 0x4 };

constexpr int kSlowTurnRate = 25;
constexpr int kFastTurnRate = 75;

Vec3 ViewDirection(const GameEntity& camera) {
    // A target that is found overrides the camera's own angles; one that is missing falls back to
    // them.
    const GameEntity* focus = camera.target ? G_PickTarget(camera.target) : nullptr;
    if (focus) return Normalized(focus->state.origin - camera.state.origin);
    Vec3 angles = camera.state.angles;
    return G_AnglesToMoveDir(angles);
}

void ConnectToCamera(GameEntity& surface) {
    const GameEntity* camera = G_PickTarget(surface.target);
    if (!camera) {
        G_ConsolePrintf("Couldn't find target for misc_partal_surface\n");
        return G_ReleaseEntity(surface);
    }
    surface.ownerNum = camera->Number();
    entityState& view = surface.state;
    // The slow turn wins when both bits are set, and with neither `frame` is left as it was.
    if (camera->spawnflags & kCameraTurnsSlowly) {
        view.frame = kSlowTurnRate;
    } else if (camera->spawnflags & kCameraTurnsFast) {
        view.frame = kFastTurnRate;
    }
    view.powerups = !(camera->spawnflags & kCameraHoldsStill);
    view.angles2 = camera->state.angles2;
    view.origin2 = camera->state.origin;
    view.eventParm = B_DirectionIndex(ViewDirection(*camera));
}

}  // namespace

void SP_info_notnull(GameEntity& entity) { G_PlaceEntityAt(entity, entity.state.origin); }

void SP_info_null(GameEntity& entity) { G_ReleaseEntity(entity); }

void SP_advertisement(GameEntity& entity) {
    if (G_SpawnKeyInt("cellId") == 0 && !G_SysCvarIntValue("com_build")) {
        G_ConsolePrintf("advertisement entity with no cellId at %s\n", G_VectorText(entity.state.origin));
    }
    G_ReleaseEntity(entity);
}

void SP_misc_portal_camera(GameEntity& entity) {
    // The roll waits here, in the third component, until ConnectToCamera copies it to the surface.
    entity.state.angles2 = {0, 0, G_SpawnKeyFloat("roll")};
    G_SysWorldLink(entity);
}

/// Without a camera the surface is a mirror.
void SP_misc_portal_surface(GameEntity& entity) {
    entity.serverFlags = kSendPortal;
    entity.state.eType = ET_PORTAL;
    // An `origin2` equal to the origin marks the mirror; ConnectToCamera overwrites it with the
    // camera's place.
    entity.state.origin2 = entity.state.origin;
    if (entity.target) entity.ThinkAt(G_LevelTimePlus(kMapSettlingMsec), ConnectToCamera);
    G_SysWorldLink(entity);
}
