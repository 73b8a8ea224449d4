/*
 * Moves a bot one think further along its route to a goal. A bot on the ground, in liquid or at a
 * ladder heads straight for a goal in its own area, and otherwise keeps or chooses a reachability
 * link and travels it. A bot in the air only finishes the link it has, or adopts that of a jump
 * pad it has just left. The link, its time limit and the last areas persist in BotMoveState
 * between thinks, while BotMoveResult tells the caller what happened in this one.
 */
#include "engine/botlib/move/link_choice.h"
#include "engine/botlib/move/locate.h"
#include "engine/botlib/move/move.h"
#include "engine/botlib/move/movers.h"
#include "engine/botlib/move/travel.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr Approach kGoalApproach = {4, 100};
constexpr float kSlowestGoalApproach = 10;

/// The seconds that a bot on a mover always has left.
constexpr float kRideTimeLimit = 5;
/// A blocked think counts as this many more against the link's time limit.
constexpr float kBlockedThinkPenalty = 10;

/// A bot in the air looks this many thinks back for the pad that threw it.
constexpr float kJumpPadMemory = 2;
constexpr int kMaxAreasBehind = 16;

/// A kind of mover that routes ride.
struct Ride {
    AasTravelType travelType;
    BotMoveResultFlag resultFlag;
    const char* className;
};
constexpr Ride kElevatorRide = {AAS_TRAVEL_ELEVATOR, MOVERESULTFLAG_ONTOPOFELEVATOR, "func_plat"};
constexpr Ride kBobbingRide = {AAS_TRAVEL_FUNCBOB, MOVERESULTFLAG_ONTOPOFFUNCBOB, "func_bobbing"};

/// One think of one bot on its way to a goal.
class RouteFollower {
public:
    RouteFollower(BotMoveState& state, const GoalRecord& goal, int travelFlags, BotMoveResult& result)
        : state_(state), goal_(goal), travelFlags_(travelFlags), result_(result) {}

    void Run() {
        // Cleared ahead of the early return below, so that a bot stopped on an obstacle does not
        // keep the swimming or ladder state of an earlier think.
        state_.Clear(MOVEFLAG_SWIMMING | MOVEFLAG_AGAINSTLADDER);
        if (AAS_StandsOnFloor(state_.origin, state_.presenceType, state_.entity)) state_.Set(MOVEFLAG_ONGROUND);
        if (state_.Has(MOVEFLAG_ONGROUND) && StandsOnObstacle()) return;
        state_.Set(MOVEFLAG_SWIMMING, AAS_InLiquid(state_.origin));
        state_.Set(MOVEFLAG_AGAINSTLADDER, AAS_TouchesLadder(state_.origin));

        if (state_.Has(MOVEFLAG_ONGROUND | MOVEFLAG_SWIMMING | MOVEFLAG_AGAINSTLADDER)) {
            state_.area = BotMove_FuzzyArea(state_.origin);
            if (!state_.area) return ReportStuckInSolid();
            if (state_.area == goal_.area) return HeadForGoal();
            FollowLink();
        } else {
            FinishLinkInAir();
        }
        // With thinks of 0.1 seconds a blocked one costs a full second, so a link with a limit of
        // 5 seconds is given up after five blocked thinks instead of about fifty.
        if (result_.blocked) state_.reachabilityTime -= kBlockedThinkPenalty * state_.thinkTime;
        state_.lastOrigin = state_.origin;
    }

private:
    const AasReachability& Link() const { return AAS_ReachabilityRecord(state_.lastReachability); }

    void TakeLink(int reachability) {
        state_.lastReachability = reachability;
        if (reachability) state_.reachabilityTime = AAS_ClockSeconds() + BotMove_ReachabilityTime(Link());
    }

    LinkChoice ChooseLink(int area, int travelFlags) const {
        // The last area counts only while the goal area is the same. For a new goal the search
        // gets 0, and so no area that the bot came from.
        const int cameFrom = state_.lastGoalArea == goal_.area ? state_.lastArea : 0;
        return BotMove_ChooseReachability(
            {state_.origin, area, goal_.area, travelFlags, cameFrom, state_.avoided, state_.avoidSpots});
    }

    /// Takes a link of the mover unless the bot follows one already. False when it has none.
    bool Board(const Ride& ride, int model) {
        // Both type and model must match: a link of the same type on another mover does not
        // describe this ride.
        if (Link().Type() != ride.travelType || Link().MoverModel() != model) {
            const int reachability = AAS_NextMoverReachability(0, model);
            if (!reachability) {
                if (botLibSettings.developer) {
                    BotLib_Message("client %d: on %s without reachability\n", state_.client, ride.className);
                }
                return false;
            }
            TakeLink(reachability);
        }
        result_.flags |= ride.resultFlag;
        return true;
    }

    // Decides whether what the bot stands on can be left along a route. A model without a kind
    // passes and an unknown kind fails. Elevators and bobbing platforms need a link of their own,
    // which Board takes. Any other kind passes when the area found at the bot's origin has
    // reachabilities.
    bool CanRouteFrom(int model) {
        const std::optional<MoverKind> kind = BotMove_KindOfModel(model);
        if (!kind) return true;
        if (kind == MoverKind::kUnknown) return false;
        if (kind == MoverKind::kElevator) return Board(kElevatorRide, model);
        if (kind == MoverKind::kBobbingPlatform) return Board(kBobbingRide, model);
        state_.area = BotMove_FuzzyArea(state_.origin);
        return AAS_AreaReachability(state_.area);
    }

    bool StandsOnObstacle() {
        const std::optional<int> support = BotMove_EntityUnderfoot(state_.origin, state_.presenceType, state_.entity);
        if (!support || CanRouteFrom(AAS_EntityModelindex(*support))) return false;
        result_.blocked = true;
        result_.blockEntity = *support;
        result_.flags |= MOVERESULTFLAG_ONTOPOFOBSTACLE;
        return true;
    }

    void ReportStuckInSolid() {
        result_.failure = result_.blocked = true;
        result_.type = MOVERESULT_INSOLIDAREA;
    }

    void HeadForGoal() {
        // Forgetting the link makes KeepsLink fail, so a bot that leaves the goal area chooses
        // afresh.
        state_.lastReachability = state_.lastArea = 0;
        state_.lastGoalArea = goal_.area;
        state_.lastOrigin = state_.origin;

        Traveller bot = {state_, Link(), result_};
        const Heading heading = bot.WayTo(goal_.origin);
        const float speed = kGoalApproach.SpeedAt(heading.distance);
        // Below a speed of 10 the bot stops instead of creeping on.
        bot.MoveChecked(heading.direction, speed < kSlowestGoalApproach ? 0 : speed);
        if (bot.Swims()) bot.LookAlong(heading.direction, MOVERESULTFLAG_SWIMVIEW);
        result_.travelType = bot.Swims() ? AAS_TRAVEL_SWIM : AAS_TRAVEL_WALK;
    }

    bool KeepsLink() {
        if (!state_.lastReachability || !(AAS_TravelFlagOfType(Link().travelType) & travelFlags_)) return false;
        const bool rides = Link().Type() == AAS_TRAVEL_ELEVATOR || Link().Type() == AAS_TRAVEL_FUNCBOB;
        // Board set these flags earlier in this same think, so they mean that the bot is on the
        // mover now. The limit moves along with the clock, and a long ride cannot run out of time.
        if (rides && result_.flags & (MOVERESULTFLAG_ONTOPOFELEVATOR | MOVERESULTFLAG_ONTOPOFFUNCBOB)) {
            state_.reachabilityTime = AAS_ClockSeconds() + kRideTimeLimit;
        }
        if (state_.reachabilityTime < AAS_ClockSeconds()) return false;
        // A ride crosses areas on its way, so it lasts until the bot is in the area where the link
        // ends. An ordinary link, at the end of this method, is dropped as soon as the bot's area
        // or the goal's changes.
        if (rides) return state_.area != Link().area;
        if (Link().Type() == AAS_TRAVEL_GRAPPLEHOOK) return !state_.Has(MOVEFLAG_GRAPPLERESET);
        return state_.lastGoalArea == goal_.area && state_.lastArea == state_.area;
    }

    void ChooseNextLink() {
        const LinkChoice choice = ChooseLink(state_.area, travelFlags_);
        if (choice.metAvoidSpot) result_.flags |= MOVERESULTFLAG_BLOCKEDBYAVOIDSPOT;
        // Recorded in the same list that ChooseLink passes to the search, so later choices can
        // take the try into account.
        if (choice.reachability) state_.avoided.NoteTry(choice.reachability);
        TakeLink(choice.reachability);
        // Left set, this flag would make KeepsLink drop a newly chosen grapple link in the next
        // think.
        state_.Clear(MOVEFLAG_GRAPPLERESET);
        state_.reachabilityArea = state_.area;
        state_.jumpReachability = 0;
    }

    void FollowLink() {
        if (!KeepsLink()) ChooseNextLink();
        // Must follow the choice: ChooseLink reads the previous values of these two fields to tell
        // where the bot came from.
        state_.lastGoalArea = goal_.area;
        state_.lastArea = state_.area;
        if (state_.lastReachability) {
            BotMove_Travel({state_, Link(), result_});
        } else {
            result_.failure = true;
        }
    }

    /// Takes the pad's link toward the goal, and is true; or else any of its links, since the bot flies anyway.
    /// The bot's own flags stay in the search: the pad's flag alone would refuse every area that a flight lands in.
    bool AdoptJumpPad(int padArea) {
        const auto adopt = [&](int reachability) {
            if (AAS_ReachabilityRecord(reachability).Type() != AAS_TRAVEL_JUMPPAD) return false;
            state_.lastReachability = reachability;
            // Landing in a different area then no longer matches lastArea, which ends the pad's
            // link in KeepsLink.
            state_.lastArea = padArea;
            return true;
        };
        if (adopt(ChooseLink(padArea, travelFlags_ | AAS_TF_JUMPPAD).reachability)) return true;
        const AasAreaSettings& pad = aasWorld->areaSettings[padArea];
        // There is no early exit, so the last jump pad link of the area stays in place. The false
        // result lets the caller go on looking for a pad that leads to the goal.
        for (int i = 0; i < pad.reachabilityCount; ++i) adopt(pad.firstReachability + i);
        return false;
    }

    void NoticeJumpPad() {
        int areas[kMaxAreasBehind];
        // At 400 units a second and thinks of 0.1 seconds this looks 80 units back along a
        // straight line.
        const Vec3 behind = state_.origin - state_.velocity * (kJumpPadMemory * state_.thinkTime);
        bool sawPad = false;
        // The trace runs backwards from the bot, so counting down visits the farthest area first.
        // The first pad with a link toward the goal ends the search; failing that, the fallback
        // link of the nearest pad overwrites the earlier ones.
        for (int i = AAS_TraceAreas(state_.origin, behind, areas, nullptr, kMaxAreasBehind) - 1; i >= 0; --i) {
            if (!AAS_AreaHasJumpPad(areas[i])) continue;
            sawPad = true;
            if (AdoptJumpPad(areas[i])) break;
        }
        if (sawPad && !state_.lastReachability && botLibSettings.developer) {
            BotLib_Message("client %d didn't find jumppad reachability\n", state_.client);
        }
    }

    void FinishLinkInAir() {
        NoticeJumpPad();
        // Without a pad this is still the link that the bot was following when it left the ground.
        if (state_.lastReachability) BotMove_FinishTravel({state_, Link(), result_});
    }

    // The state and the result belong to the caller and are written in place, so a follower lives
    // for one call only.
    BotMoveState& state_;
    const GoalRecord& goal_;
    int travelFlags_;
    BotMoveResult& result_;
};

}  // namespace

void BotMove_TowardGoal(BotMoveResult& result, int handle, const GoalRecord* goal, int travelFlags) {
    // Emptied before the handle is checked, so the caller never reads an old result.
    result = {};
    BotMoveState* const state = BotMove_RequireState(handle);
    if (!state) return;
    // The hook stays out only while the current link is a grapple link. This happens even when
    // there is no goal.
    if (AAS_ReachabilityRecord(state->lastReachability).Type() != AAS_TRAVEL_GRAPPLEHOOK) BotMove_StowGrapple(*state);
    if (goal) {
        RouteFollower(*state, *goal, travelFlags, result).Run();
    } else {
        result.failure = true;
    }
}
