#pragma once

#include <algorithm>

#include "abi/bot/area_file.h"
#include "base/math/angles.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/move/probes.h"

// How a bot crosses each type of link.

/// A speed that falls off near a point, so that the bot does not overshoot it.
struct Approach {
    float gain;
    float range;  ///< Beyond this distance the speed grows no more.

    constexpr float SpeedAt(float distance) const { return gain * std::min(distance, range); }
};

constexpr Approach kCarefulApproach = {6, 60};

/// A bot on a link during one think, with the words that the travel rules are written in.
struct Traveller {
    BotMoveState& state;
    const AasReachability& link;
    BotMoveResult& result;

    bool Swims() const { return state.Has(MOVEFLAG_SWIMMING); }

    Heading StraightTo(Vec3 point) const { return Heading::Along(point - state.origin); }
    Heading LevelTo(Vec3 point) const { return Heading::Along(Horizontal(point - state.origin)); }
    /// Straight for a swimmer, and level for a walker.
    Heading WayTo(Vec3 point) const { return Swims() ? StraightTo(point) : LevelTo(point); }

    void CheckBlocked(Vec3 direction) const { BotMove_CheckBlocked(state, direction, true, result); }
    void Move(Vec3 direction, float speed) const {
        BotAct_Move(state.client, direction, speed);
        result.moveDirection = direction;
    }
    void MoveChecked(Vec3 direction, float speed) const {
        CheckBlocked(direction);
        Move(direction, speed);
    }

    /// Asks the game for a view, with the flag that says why.
    void LookAlong(Vec3 direction, BotMoveResultFlag reason) const {
        result.idealViewAngles = B_VecToAngles(direction);
        result.flags |= reason;
    }
    void NoteSwimming() const {
        if (Swims()) result.flags |= MOVERESULTFLAG_SWIMVIEW;
    }
    /// Whether pitch and yaw are each within some degrees of the view that was asked for.
    bool IsAimed(float tolerance) const {
        const Vec3 error = Abs(B_AnglesDelta(result.idealViewAngles, state.viewAngles));
        return error[kPitch] < tolerance && error[kYaw] < tolerance;
    }
    void NeedWeapon(int weapon) const {
        result.weapon = weapon;
        result.flags |= MOVERESULTFLAG_MOVEMENTWEAPON;
    }
    /// The next think chooses a link anew.
    void GiveUpLink() const { state.reachabilityTime = 0; }
};

/// What lies between a link's start and its end.
enum class TravelPath {
    kDirect,   ///< The bot passes along the line.
    kFlown,    ///< It flies over it.
    kCarried,  ///< Something carries it, and the distance does not count for looking ahead.
    kAbrupt,   ///< There is no use in looking beyond the start.
};

struct TravelRule {
    AasTravelType type;
    float timeLimit;  ///< In seconds.
    TravelPath path;
    void (*supported)(const Traveller&);  ///< On the ground, in liquid or on a ladder.
    void (*airborne)(const Traveller&);   ///< Null when there is nothing to do.
};

/// Null for a type that bots cannot use.
const TravelRule* BotMove_TravelRule(const AasReachability& link);
/// These run the link's rule for a supported bot, and for one in the air.
void BotMove_Travel(const Traveller& bot);
void BotMove_FinishTravel(const Traveller& bot);

/// Lets go of the grapple when it is out.
void BotMove_StowGrapple(BotMoveState& state);
