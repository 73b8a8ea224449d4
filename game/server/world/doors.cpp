/*
 * Sets up the two-point movers that players walk through, press or ride, and the triggers that
 * work them. The spawn functions settle the end points and the speed first, because G_SetUpMover
 * derives the path from them. A door is completed later by FinishDoor, which decides whether its
 * team gets a trigger. The touch functions look at the mover's state before they pass a touch on
 * to G_OperateBinaryMover, since that call would turn back a mover that is already on its way.
 */
#include <utility>

#include "game/server/entities/config_index.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/module/engine_calls.h"
#include "game/server/world/binary_mover.h"
#include "game/server/world/map_classes.h"
#include "game/server/world/movers.h"
#include "game/server/world/teleport.h"
#include "game/server/world/triggers.h"

// Doors, buttons and platforms. The `count` of a door's trigger is the axis along which one walks through it.

namespace {

/// How far a door's trigger reaches out on either side.
constexpr float kDoorReach = 120;
/// A spectator this near to a closed door comes out on its other side.
constexpr float kSpectatorPassDistance = 40;
// Serves both as the stay at the top and as the time that a rider's touch adds from now on.
constexpr int kPlatformWaitMsec = 1000;

/// What a map gets when it gives no number, or 0.
struct MoverDefaults {
    float speed;
    float waitSeconds;
    float lip;  ///< What still shows of the mover when it has slid away.
};

constexpr MoverDefaults kDoorDefaults = {400, 2, 8};
constexpr MoverDefaults kButtonDefaults = {40, 1, 4};
constexpr float kPlatformSpeed = 200;
constexpr float kPlatformLip = 8;

/// For a mover that slides along its angles by its own size.
void ReadSlide(GameEntity& mover, const MoverDefaults& defaults) {
    if (mover.speed == 0) mover.speed = defaults.speed;
    // The map gives seconds and the mover code counts ms: a door without a `wait` gets 2 * 1000 =
    // 2000.
    mover.wait = (mover.wait != 0 ? mover.wait : defaults.waitSeconds) * kMsecPerSecond;
    G_SysBindBrushModel(mover, mover.model);
    mover.travelDir = G_AnglesToMoveDir(mover.state.angles);
    // The absolute direction picks the size along the way, whatever its sign. A door that measures
    // 128 along its way, with a lip of 8, slides 120 units, which take 300 ms at a speed of 400. A
    // lip larger than the size makes it slide the opposite way.
    const float distance = Dot(Abs(mover.travelDir), mover.maxs - mover.mins) - G_SpawnKeyFloat("lip", defaults.lip);
    mover.pos1 = mover.state.origin;
    mover.pos2 = mover.pos1 + mover.travelDir * distance;
}

void SetSounds(GameEntity& mover, const char* start, const char* end) {
    mover.soundToPos1 = mover.soundToPos2 = G_SoundConfigIndex(start);
    mover.soundAtPos1 = mover.soundAtPos2 = G_SoundConfigIndex(end);
}

bool NeedsKey(const GameEntity& door) { return door.spawnflags & (kDoorNeedsSilver | kDoorNeedsGold); }

bool HoldsKeyTo(const GameClient& client, const GameEntity& door) {
    const int keys = client.ps.stats[kStatKeys];
    // One fitting key is enough for a door with both bits, and the master key fits either. A door
    // with neither bit gives false, so this is only to be asked about key doors.
    return ((door.spawnflags & kDoorNeedsSilver) && (keys & (kDoorKeySilver | kDoorKeyMaster))) ||
           ((door.spawnflags & kDoorNeedsGold) && (keys & (kDoorKeyGold | kDoorKeyMaster)));
}

void G_SpawnDoorTrigger(GameEntity& door) {
    Bounds box = Bounds::Empty();
    for (GameEntity* leaf = &door; leaf; leaf = leaf->moverTeamNext) {
        if (leaf->state.eType != ET_MOVER) continue;
        leaf->takeDamage = !NeedsKey(door);
        box.Include(Bounds{leaf->absMin, leaf->absMax});
    }
    int thinnest = 0;
    for (int axis = 1; axis < 3; ++axis) {
        // The walk goes through the thinnest side. A team of 128 by 16 by 96 gives axis 1, and the
        // reach makes the trigger 16 + 240 = 256 deep there. On a tie the lower axis stays.
        if (box.Size()[axis] < box.Size()[thinnest]) thinnest = axis;
    }
    box.mins[thinnest] -= kDoorReach;
    box.maxs[thinnest] += kDoorReach;
    G_SpawnTriggerBox("door_trigger", door, box, NeedsKey(door) ? G_TouchKeyDoorTrigger : G_TouchDoorTrigger).count =
        thinnest;
    G_SyncTeamThink(door);
}

void G_DoorSpectatorPass(const GameEntity& trigger, GameEntity& spectator) {
    const int axis = trigger.count;
    Vec3 origin = spectator.client->ps.origin;
    const float fromMin = origin[axis] - trigger.absMin[axis];
    const float fromMax = origin[axis] - trigger.absMax[axis];
    const bool comesFromMax = B_AbsFloat(fromMin) > B_AbsFloat(fromMax);
    // The distance is taken from the door's face, not the trigger's. With a trigger from 0 to 256
    // the door fills 120 to 136: a spectator at 150 is 120 - 106 = 14 away and comes out at -1,
    // while one at 200 is 64 away and stays.
    if ((comesFromMax ? kDoorReach + fromMax : kDoorReach - fromMin) >= kSpectatorPassDistance) return;
    origin[axis] = comesFromMax ? trigger.absMin[axis] - 1 : trigger.absMax[axis] + 1;
    G_TeleportPlayer(spectator, origin, std::nullopt);
}

void G_TouchButton(GameEntity& button, GameEntity& other) {
    // Touches go on while a player stands there. Without the state test they would turn a moving
    // button back, or begin its wait again at the far end.
    if (other.client && button.moverState == kMoverAtPos1) G_OperateBinaryMover(button, &other, &other);
}

/// A living rider keeps the platform up.
void G_TouchPlat(GameEntity& platform, GameEntity& other) {
    if (other.client && other.health > 0 && platform.moverState == kMoverAtPos2) {
        // Only the time is put off; the think itself is the return that Reached_BinaryMover set on
        // arrival.
        platform.thinkTime = G_LevelTimePlus(kPlatformWaitMsec);
    }
}

void G_TouchPlatTrigger(GameEntity& trigger, GameEntity& other) { G_TouchButton(*trigger.parent, other); }

/// It covers the middle of the lowered platform, so that a player is well aboard before it rises.
void SpawnPlatformTrigger(GameEntity& platform) {
    constexpr float kInset = 33;
    constexpr float kHeadroom = 8;
    Bounds box = Bounds{platform.mins, platform.maxs}.Moved(platform.pos1);
    const Vec3 centre = box.Center();
    box.maxs.z += kHeadroom;
    for (int axis = 0; axis < 2; ++axis) {
        // An inset on both sides needs more than 66 units. A side of 128 leaves 62 in the middle,
        // while one of 64 would turn inside out and gets a strip 1 unit wide at the centre.
        const bool isNarrow = box.Size()[axis] <= 2 * kInset;
        box.mins[axis] = isNarrow ? centre[axis] : box.mins[axis] + kInset;
        box.maxs[axis] = isNarrow ? centre[axis] + 1 : box.maxs[axis] - kInset;
    }
    G_SpawnTriggerBox("plat_trigger", platform, box, G_TouchPlatTrigger);
}

/// The teams are only known after the spawn.
void FinishDoor(GameEntity& door) {
    // A key door gets its trigger even if it has a name or health. Any other door gets one only if
    // it is neither worked by a target nor opened by damage.
    if (NeedsKey(door) || !(door.targetname || door.takeDamage)) {
        G_SpawnDoorTrigger(door);
    } else {
        G_SyncTeamThink(door);
    }
}

}  // namespace

void G_TouchDoorTrigger(GameEntity& trigger, GameEntity& other) {
    GameEntity& door = *trigger.parent;
    // A touch would turn an opening door back onto the one who walks through. At `pos2` a touch is
    // let through, and renews the wait.
    if (door.moverState == kMoverToPos2) return;
    if (!other.client || !other.client->IsSpectator()) {
        G_OperateBinaryMover(door, &trigger, &other);
    } else if (door.moverState != kMoverAtPos2) {
        G_DoorSpectatorPass(trigger, other);
    }
}

void G_TouchKeyDoorTrigger(GameEntity& trigger, GameEntity& other) {
    GameEntity& door = *trigger.parent;
    if (!other.client || door.moverState == kMoverToPos2) return;
    if (other.client->ps.pm_type != kPlayerSpectator) {
        if (HoldsKeyTo(*other.client, door)) G_OperateBinaryMover(door, &trigger, &other);
    } else if (door.moverState != kMoverAtPos2 && other.timestamp < level.levelTime) {
        // This allows one try a second: a touch at 5000 bars the next until after 6000. The try is
        // spent even if the spectator is still too far from the door to pass.
        other.timestamp = G_LevelTimePlus(kMsecPerSecond);
        G_DoorSpectatorPass(trigger, other);
    }
}

void SP_func_door(GameEntity& entity) {
    SetSounds(entity, G_SpawnKeyText("startsound", "sound/movers/doors/dr1_strt.wav"),
              G_SpawnKeyText("endsound", "sound/movers/doors/dr1_end.wav"));
    entity.dmg = G_SpawnKeyInt("dmg", kDefaultCrushDamage);
    entity.blockedAction = G_BlockedMover;
    entity.takeDamage = entity.health != 0;
    ReadSlide(entity, kDoorDefaults);
    // The swap must come between ReadSlide, which sets both ends, and G_SetUpMover, which puts the
    // door at `pos1`. The open place thus becomes the one where it rests.
    if (entity.spawnflags & kDoorStartsOpen) std::swap(entity.pos1, entity.pos2);
    G_SetUpMover(entity);
    entity.ThinkAt(G_LevelTimePlus(kMapSettlingMsec), FinishDoor);
}

void SP_func_button(GameEntity& entity) {
    entity.soundToPos2 = G_SoundConfigIndex("sound/movers/switches/butn2.wav");
    entity.takeDamage = entity.health != 0;
    if (!entity.takeDamage) entity.touchAction = G_TouchButton;
    ReadSlide(entity, kButtonDefaults);
    G_SetUpMover(entity);
}

/// The map draws a platform at its top.
void SP_func_plat(GameEntity& entity) {
    SetSounds(entity, "sound/movers/plats/pt1_strt.wav", "sound/movers/plats/pt1_end.wav");
    entity.state.angles = kVecZero;
    if (entity.speed == 0) entity.speed = kPlatformSpeed;
    entity.dmg = G_SpawnKeyInt("dmg", kDefaultCrushDamage);
    entity.wait = kPlatformWaitMsec;
    G_SysBindBrushModel(entity, entity.model);

    const float ownHeight = entity.maxs.z - entity.mins.z - G_SpawnKeyFloat("lip", kPlatformLip);
    entity.pos2 = entity.state.origin;
    // The drawn place is the upper end, so G_SetUpMover lowers the platform at once. One 136 high
    // with a lip of 8 goes down 128, unless `height` gives the whole distance instead.
    entity.pos1 = entity.pos2 - kVecUp * G_SpawnKeyFloat("height", ownHeight);
    G_SetUpMover(entity);
    entity.touchAction = G_TouchPlat;
    entity.blockedAction = G_BlockedMover;
    entity.parent = &entity;
    if (!entity.targetname) SpawnPlatformTrigger(entity);
}
