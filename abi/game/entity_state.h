#pragma once

#include <cstdint>

#include "abi/game/limits.h"
#include "abi/game/trajectory.h"

enum EntityType : int32_t {
    ET_GENERAL,
    ET_PLAYER,
    ET_ITEM,
    ET_MISSILE,
    ET_MOVER,
    ET_BEAM,
    ET_PORTAL,
    ET_SPEAKER,
    ET_PUSH_TRIGGER,
    ET_TELEPORT_TRIGGER,
    ET_INVISIBLE,
    ET_GRAPPLE,      ///< A hook that has latched.
    ET_TEAM_OBJECT,  ///< An obelisk or a capture point.
    ET_EVENT_BASE,   ///< An entity that is only an event has this type plus the event's number.
};

/// The bits of `eFlags`, in an entity state and in a player state. Some mean one thing on a player and another on
/// other entities.
enum EntityStateFlag : int32_t {
    kEntityDead = 0x1,
    kEntityTicking = 0x2,         ///< A mine sticks to the player.
    kEntityTeleportToggle = 0x4,  ///< Flips at each jump in space, across which nothing is interpolated.
    kEntityAwardExcellent = 0x8,
    kEntityPlayerEvent = 0x10,  ///< On an event entity: it happened to the player `otherEntityNum`.
    kEntityBounce = 0x10,       ///< On a missile: it bounces at full speed.
    kEntityBounceDamped = 0x20,
    kEntityAwardGauntlet = 0x40,
    kEntityNoDraw = 0x80,
    kEntityFiring = 0x100,
    kEntityKamikaze = 0x200,
    kEntityMoverStops = 0x400,  ///< The mover stops for anything that it does not carry.
    kEntityAwardCapture = 0x800,
    kEntityTalking = 0x1000,
    kEntityLagging = 0x2000,
    kEntitySpectator = 0x4000,  ///< The view is a spectator's, free or following.
    kEntityAwardImpressive = 0x8000,
    kEntityAwardDefend = 0x10000,
    kEntityAwardAssist = 0x20000,
    kEntityBouncingNail = 0x100000,

    kEntityAwards = kEntityAwardExcellent | kEntityAwardGauntlet | kEntityAwardCapture | kEntityAwardImpressive |
                    kEntityAwardDefend | kEntityAwardAssist,
};

/// The `solid` of an entity that collides as the inline model `modelindex`.
constexpr int32_t kSolidBrushModel = 0xFFFFFF;

// Any other `solid` but 0 packs a box into three bytes: half its width, its depth below the origin, and its height
// above the origin plus a bias.
constexpr int kSolidDepthShift = 8;
constexpr int kSolidHeightShift = 16;
constexpr int kSolidHeightBias = 32;

/// What every client is told about an entity. Events reuse the fields freely for their arguments.
struct entityState {
    int32_t number;
    int32_t eType;   ///< An EntityType.
    int32_t eFlags;  ///< EntityStateFlag bits.
    Trajectory pos;
    Trajectory apos;  ///< Of the angles.
    int32_t time;
    int32_t time2;
    Vec3 origin;
    Vec3 origin2;
    Vec3 angles;
    Vec3 angles2;
    int32_t otherEntityNum;
    int32_t otherEntityNum2;  ///< May be -1.
    int32_t groundEntityNum;  ///< kEntityNone in the air.
    int32_t constantLight;    ///< Bytes from the lowest: red, green, blue, a quarter of the radius.
    int32_t loopSound;
    int32_t modelindex;   ///< On an item: its row in the item table.
    int32_t modelindex2;  ///< On an item: 1 when it was dropped.
    int32_t clientNum;
    int32_t frame;
    int32_t solid;  ///< The shape that a client's prediction collides with.
    int32_t event;  ///< An EntityEvent, with the toggle bits.
    int32_t eventParm;
    int32_t powerups;  ///< A bit for each Powerup.
    int32_t health;
    int32_t armor;
    int32_t weapon;
    int32_t location;
    int32_t legsAnim;  ///< An animation number, with its restart toggle.
    int32_t torsoAnim;
    int32_t generic1;
    int32_t jumpTime;
    int32_t doubleJumped;
};
static_assert(sizeof(entityState) == 236);
