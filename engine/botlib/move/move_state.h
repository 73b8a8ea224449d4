#pragma once

#include "abi/bot/movement.h"
#include "base/fixed_vector.h"

struct BotAvoidSpot {
    Vec3 origin;
    float radius;
    int type;
};

/// The one link whose tries are being counted, so that a bot which keeps failing at it goes another way.
struct AvoidedReachability {
    int reachability = 0;
    float endTime = 0;
    int tries = 0;

    /// Counts a choice of a link.
    void NoteTry(int chosen);
    bool Forbids(int candidate) const;
};

/// Its first part is as the game last gave it, but for the flags that the library keeps.
struct BotMoveState : BotMoveInit {
    static constexpr size_t kMaxAvoidSpots = 32;

    int area;  ///< The area with links that the bot is in.
    int lastArea;
    int lastGoalArea;
    Vec3 lastOrigin;

    int lastReachability;    ///< The link being followed, or 0.
    int reachabilityArea;    ///< Where it was chosen.
    float reachabilityTime;  ///< When it is given up.
    int jumpReachability;    ///< The link for which the bot has left the ground.
    float grappleVisibleTime;
    float lastGrappleDistance;

    AvoidedReachability avoided;
    FixedVector<BotAvoidSpot, kMaxAvoidSpots> avoidSpots;

    bool Has(int flags) const { return moveFlags & flags; }
    void Set(int flags, bool on = true) { moveFlags = on ? moveFlags | flags : moveFlags & ~flags; }
    void Clear(int flags) { Set(flags, false); }
};

/// Null, with a message, for a bad handle.
BotMoveState* BotMove_RequireState(int handle);
