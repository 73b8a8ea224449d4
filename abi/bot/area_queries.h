#pragma once

#include <cstdint>

#include "abi/bot/travel.h"
#include "base/math/vec3.h"

// The answers of the area world. Travel times are in hundredths of a second, and 0 means that there is no way.

struct AasAreaInfo {
    int32_t contents;      ///< AasAreaContents bits.
    int32_t flags;         ///< AasAreaFlag bits.
    int32_t presenceType;  ///< AasPresence bits.
    int32_t cluster;
    Vec3 mins;
    Vec3 maxs;
    Vec3 center;
};
static_assert(sizeof(AasAreaInfo) == 52);

/// A player's box swept through the area tree.
struct AasTrace {
    int32_t startsInSolid;
    float fraction;
    Vec3 endPosition;
    int32_t hitEntity;  ///< 0 for none.
    int32_t lastArea;   ///< The last one that was passed freely.
    int32_t stopArea;   ///< The one that the box does not fit in; 0 for solid or an entity.
    int32_t stopPlane;  ///< It faces the start.
};
static_assert(sizeof(AasTrace) == 36);

/// What may end a predicted movement.
enum AasStopEvent : int32_t {
    AAS_STOP_HITGROUND = 0x1,
    AAS_STOP_LEAVEGROUND = 0x2,
    AAS_STOP_ENTERWATER = 0x4,
    AAS_STOP_ENTERSLIME = 0x8,
    AAS_STOP_ENTERLAVA = 0x10,
    AAS_STOP_HITGROUNDDAMAGE = 0x20,
    AAS_STOP_GAP = 0x40,
    AAS_STOP_TOUCHJUMPPAD = 0x80,
    AAS_STOP_TOUCHTELEPORTER = 0x100,
    AAS_STOP_ENTERAREA = 0x200,
    AAS_STOP_HITGROUNDAREA = 0x400,
    AAS_STOP_HITBOX = 0x800,
    AAS_STOP_TOUCHCLUSTERPORTAL = 0x1000,
};

/// Where a predicted movement ended, and why.
struct AasClientMove {
    Vec3 endPosition;
    int32_t endArea;
    Vec3 velocity;
    AasTrace trace;  ///< The last one.
    int32_t presenceType;
    int32_t stopEvent;    ///< An AasStopEvent; 0 when the frames ran out.
    int32_t endContents;  ///< The map's contents under the feet, after a stop for liquid.
    float time;           ///< In seconds.
    int32_t frames;
};
static_assert(sizeof(AasClientMove) == 84);

/// What may end a walk along a route.
enum AasRouteStop : int32_t {
    AAS_ROUTESTOP_NONE = 0,
    AAS_ROUTESTOP_NOROUTE = 1,
    AAS_ROUTESTOP_TRAVELTYPE = 2,
    AAS_ROUTESTOP_CONTENTS = 4,
    AAS_ROUTESTOP_AREA = 8,
};

struct AasRouteWalkResult {
    Vec3 endPosition;
    int32_t endArea;
    int32_t stopEvent;    ///< An AasRouteStop.
    int32_t endContents;  ///< AasAreaContents bits.
    int32_t endTravelFlags;
    int32_t reserved;  ///< Never written.
    int32_t time;
};
static_assert(sizeof(AasRouteWalkResult) == 36);

/// The areas that a search for detours considers, as bits.
enum AasDetourKind : int32_t { kDetourAnyArea = 1, kDetourClusterPortals = 2, kDetourMarkedAreas = 4 };

/// A place to pass on another way to a goal.
struct AasDetourGoal {
    Vec3 origin;
    int32_t area;
    uint16_t timeFromStart;
    uint16_t timeToGoal;
    uint16_t extraTime;  ///< Over the direct route.
    uint16_t padding;
};
static_assert(sizeof(AasDetourGoal) == 24);
