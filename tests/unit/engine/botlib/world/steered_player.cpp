/*
 * Runs a player through a loaded map with the bot library choosing the moves and the game's
 * movement code carrying them out. On each think the player's state goes to the library, whose
 * answer becomes a user command that then drives several movement ticks against the collision
 * model. Nothing runs the map's entities here, so jump pads and teleporters are gathered
 * beforehand and applied by hand after each tick. The collision model and the navigation world are
 * shared global state and must be loaded before a journey starts.
 */
#include "tests/unit/engine/botlib/world/steered_player.h"

#include "abi/game/limits.h"
#include "base/math/angles.h"
#include "engine/botlib/goals/goals.h"
#include "engine/botlib/library.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/move/move.h"
#include "engine/botlib/world/world.h"
#include "engine/common/collision/collision.h"
#include "game/shared/movement/player_move.h"

namespace {

constexpr int kClient = 1;
constexpr int kTickMilliseconds = 25;
constexpr int kTicksPerThink = 4;
// Four ticks of 25 ms make 0.1 seconds, so the library's clock and the command time advance at the
// same rate.
constexpr float kThinkTime = kTickMilliseconds * kTicksPerThink / 1000.0f;

// Fits the collision model to the signature the movement code calls. Only the world is swept, so a
// shortened sweep has hit the world and a full one has hit nothing.
TraceResult Sweep(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int, int mask) {
    TraceResult trace;
    CM_SweepBox(trace, start, end, mins, maxs, kClipWorld, mask, false);
    trace.entityNum = trace.fraction < 1 ? kEntityWorld : kEntityNone;
    return trace;
}

// The order matters: the clock moves on first, then old input is cleared, and only then is the
// move worked out, because PressKeys reads that input afterwards.
BotMoveResult Think(int state, const playerState& player, const GoalRecord& goal, int travelFlags) {
    BotStartFrame(AAS_ClockSeconds() + kThinkTime);
    BotAct_ResetInput(kClient);
    const int presence = player.pm_flags & kMoveCrouched ? AAS_PRESENCE_CROUCH : AAS_PRESENCE_NORMAL;
    const int flags = (player.groundEntityNum != kEntityNone ? MOVEFLAG_ONGROUND : 0) |
                      (player.pm_flags & kMoveWaterJumpTime ? MOVEFLAG_WATERJUMP : 0);
    BotMove_SetupState(
        state, {player.origin, player.velocity, {}, kClient, kClient, kThinkTime, presence, player.viewangles, flags});
    BotMoveResult result;
    BotMove_TowardGoal(result, state, &goal, travelFlags);
    return result;
}

/// The player always looks where the library wants it to go.
void PressKeys(usercmd& keys, const BotMoveResult& result) {
    BotInput input;
    BotAct_GetInput(kClient, kThinkTime, input);
    const bool viewMatters = result.flags & (MOVERESULTFLAG_MOVEMENTVIEW | MOVERESULTFLAG_SWIMVIEW);
    // Without a view demanded by the move, the player faces its horizontal direction with a level
    // pitch. Roll is never written and stays at zero.
    const Vec3 view = viewMatters ? result.idealViewAngles : B_VecToAngles(Horizontal(input.direction));
    for (const size_t axis : {kPitch, kYaw}) keys.angles[axis] = B_AngleToUnits(view[axis]);

    // The view already points the way, so no sideways key is needed. Unless the forward action is
    // set, the push follows the speed: half of kBotFullSpeed gives half of kFullMove.
    const float push = input.actionFlags & BOTACT_FORWARD ? 1 : input.speed / kBotFullSpeed;
    keys.forwardmove = static_cast<int8_t>(kFullMove * push);
    // Jumping wins when jump and crouch are both requested.
    keys.upmove = input.actionFlags & (BOTACT_JUMP | BOTACT_DELAYEDJUMP) ? kFullMove
                  : input.actionFlags & BOTACT_CROUCH                    ? -kFullMove
                                                                         : 0;
}

struct Trigger {
    Bounds box;
    Vec3 target;
    bool teleports;

    void Act(playerState& player) const {
        if (teleports) {
            player.origin = target;
            player.velocity = kVecZero;
            return;
        }
        const auto gravity = static_cast<float>(player.gravity);
        const Vec3 flight = target - box.Center();
        // The target is the top of the flight and must lie above the box's centre. With gravity
        // 800 and a rise of 400 the time is 1 second, so the upward speed is 800 and a target 300
        // units away gives a horizontal speed of 300.
        const float time = B_Sqrt(2 * flight.z / gravity);
        player.velocity = Horizontal(flight) / time + kVecUp * (gravity * time);
    }
};

std::vector<Trigger> TriggersOf(const datagen::MapSource& map) {
    std::vector<Trigger> triggers;
    for (const datagen::Entity& entity : map.entities) {
        const bool teleports = entity.Key("classname") == "trigger_teleport";
        if (!teleports && entity.Key("classname") != "trigger_push") continue;
        for (const datagen::Entity& target : map.entities) {
            // A trigger whose target matches no entity is dropped, and one that matches several is
            // entered once for each.
            if (target.Key("targetname") == entity.Key("target"))
                triggers.push_back({entity.brushes[0].bounds, target.origin, teleports});
        }
    }
    return triggers;
}

}  // namespace

Journey SteerPlayer(const datagen::MapSource& map, Vec3 start, const GoalRecord& goal, int travelFlags,
                    float timeLimit) {
    playerState player = {};
    player.origin = start;
    player.gravity = 800;
    player.speed = 320;
    player.stats[kStatHealth] = 100;
    PlayerMove move = {.ps = &player, .contentMask = kMaskDeadSolid};
    move.traceFn = Sweep;
    move.contentsFn = [](const Vec3& point, int) { return CM_ContentsAtPoint(point, kClipWorld); };

    const std::vector<Trigger> triggers = TriggersOf(map);
    const int state = BotMove_NewState();
    Journey journey;
    // The step is added before the condition is tested again, so a player who arrives during the
    // first think reports 0.1 seconds, not zero.
    for (usercmd keys = {}; !journey.arrived && journey.seconds < timeLimit; journey.seconds += kThinkTime) {
        const BotMoveResult result = Think(state, player, goal, travelFlags);
        // Forgetting the links it has been avoiding lets the library try them again at the next
        // think.
        if (result.failure) BotMove_ClearAvoidReach(state);
        journey.travelTypes.insert(result.travelType);
        PressKeys(keys, result);
        for (int tick = 0; tick < kTicksPerThink; ++tick) {
            // The movement code simulates the time since the previous command, so without this
            // step the player would stand still.
            keys.serverTime += kTickMilliseconds;
            move.cmd = keys;
            BG_RunPlayerMove(move);
            for (const Trigger& trigger : triggers) {
                if (!trigger.box.Overlaps(Bounds{move.boxMins, move.boxMaxs}.Moved(player.origin))) continue;
                trigger.Act(player);
                if (trigger.teleports) journey.travelTypes.insert(AAS_TRAVEL_TELEPORT);
            }
            // Arrival is tested on each tick and kept, so a player who merely brushes the goal
            // between two thinks still counts.
            journey.arrived |= BotGoal_Touching(player.origin, goal) != 0;
        }
    }
    BotMove_ReleaseState(state);
    journey.end = player.origin;
    return journey;
}
