#pragma once

#include "abi/bot/area_queries.h"
#include "base/math/bounds.h"

/// The stop events that hurt.
constexpr int kHarmfulStops = AAS_STOP_ENTERSLIME | AAS_STOP_ENTERLAVA | AAS_STOP_HITGROUNDDAMAGE;

/// A movement to predict.
struct AasMoveQuery {
    int skipEntity = -1;  ///< A negative number ignores all entities.
    Vec3 origin = {};
    int presenceType = AAS_PRESENCE_NORMAL;
    bool onGround = false;
    Vec3 velocity = {};
    bool takesOff = false;  ///< The velocity is that of a run at its last step: the ground does not brake it any more.
    Vec3 commandMove = {};  ///< The wished velocity; upward jumps, and far downward crouches.
    int commandFrames = 0;  ///< For how long the command is held.
    int maxFrames = 0;
    float frameTime = 0.1f;
    int stopEvents = 0;  ///< AasStopEvent bits.
    int stopArea = 0;
    Bounds stopBox = Bounds::Around(kVecZero, 4);  ///< For AAS_STOP_HITBOX.
    bool visualize = false;
};

/// Moves a player frame by frame until a stop event. False, with a zeroed result, when it slides for ever.
bool PredictMovement(AasClientMove& move, const AasMoveQuery& query);
/// The same, stopping only at the box.
bool AAS_PredictHitBox(AasClientMove& move, AasMoveQuery query, const Bounds& box);
/// The same, as the game calls it.
int AAS_PredictMove(AasClientMove& move, int skipEntity, const Vec3& origin, int presenceType, int onGround,
                    const Vec3& velocity, const Vec3& commandMove, int commandFrames, int maxFrames, float frameTime,
                    int stopEvents, int stopArea, int visualize);
