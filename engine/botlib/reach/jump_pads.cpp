/*
 * Links each jump pad, a trigger_push entity, to the places where its throw can bring a player
 * down. AAS_JumpPadLaunch turns the entity into a flight that begins on the pad. PadLinker follows
 * that flight without steering and then, if the pad throws steeply enough, tries to steer it to
 * the ground faces of the world's other areas. AAS_JumpPadAreaTowardBox uses the same launch for a
 * single question: from which pad area a flight hits a given box.
 */
#include "base/text/text.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/map_entities.h"
#include "engine/botlib/world/measures.h"

namespace {

constexpr float kPadProbeHeight = 64;
constexpr float kStartAbovePad = 0.125f;
constexpr float kLaunchReserve = 1.1f;
/// How often a flight may be taken up again while it is still over its own pad.
constexpr int kMaxFlightParts = 20;
/// A pad that throws faster along x or y leaves no room to steer.
constexpr float kFastestSteerableLaunch = 100;
constexpr float kFastestSteering = 150;

struct PadLaunch {
    Bounds trigger;
    AasMoveQuery flight;  ///< From where a player stands on the pad, with the pad's velocity.
};

int NextPad(int entity) { return AAS_FindBSPEntity("classname", "trigger_push", entity); }

Vec3 StandingSpot(Vec3 middle) {
    // The trace starts 64 above the middle and is 64 long, so it ends at the middle itself when
    // nothing is in its way.
    const AasTrace drop = AAS_TraceDown(middle + kVecUp * kPadProbeHeight, kPadProbeHeight, AAS_PRESENCE_CROUCH);
    if (drop.startsInSolid) BotLib_Message("trigger_push start solid\n");
    return (drop.startsInSolid ? middle : drop.endPosition) + kVecUp * kStartAbovePad;
}

/// None, with a message, when the pad throws nowhere.
std::optional<PadLaunch> AAS_JumpPadLaunch(int entity) {
    const std::optional<TriggerModel> model = AAS_TriggerModel(entity, "trigger_push");
    if (!model) return std::nullopt;
    const Bounds trigger = model->box;
    const Vec3 start = StandingSpot(trigger.Center());

    const std::string_view targetName = B_TextOrEmpty(AAS_BSPEntityText(entity, "target"));
    const int target = AAS_FindBSPEntity("targetname", targetName);
    if (!target) {
        BotLib_Message("trigger_push without target entity %s\n", targetName.data());
        return std::nullopt;
    }
    Vec3 apex;
    AAS_BSPEntityVector(target, "origin", apex);
    const Vec3 way = apex - trigger.Center();
    // A target level with the trigger's middle or below it leaves the time at 0 and is refused,
    // which also protects the division further down.
    const float time = way.z > 0 ? AAS_Physics().FallTime(way.z) : 0;
    if (time == 0) {
        BotLib_Message("trigger_push without time\n");
        return std::nullopt;
    }
    // The upward speed is what gravity takes away again by the time the target's height is
    // reached, and the sideways speed has a tenth in reserve. With gravity 800 and a time of 0.5
    // the pad throws up at 400, and a target 200 away to the side gives 200 * 1.1 / 0.5 = 440.
    const Vec3 velocity = Horizontal(way) * (kLaunchReserve / time) + kVecUp * (time * AAS_Physics().gravity);
    const bool visualize = BotLib_VarValue("bot_visualizejumppads", "0") != 0;
    return PadLaunch{trigger,
                     {.origin = start, .velocity = velocity, .maxFrames = kFlightFrames, .visualize = visualize}};
}

bool HasPadArea(const TouchedAreas& touched) {
    const bool found = touched.Find(AAS_AreaHasJumpPad);
    if (!found) BotLib_Message("trigger_push not in any jump pad area\n");
    return found;
}

/// Makes the links of one pad.
class PadLinker {
public:
    PadLinker(int entity, const PadLaunch& launch)
        : touched_(launch.trigger), flight_(launch.flight), travelType_(AAS_TRAVEL_JUMPPAD | AAS_NotTeamBits(entity)) {}

    void LinkAll() {
        if (!HasPadArea(touched_)) return;
        const Vec3& velocity = flight_.velocity;
        BotLib_Message("found a trigger_push with velocity %f %f %f\n", velocity.x, velocity.y, velocity.z);
        // The order matters: LinkStraightFlight may move flight_ on, and velocity refers into it,
        // so the test below and the steered flights go by the start of the last part flown. A pad
        // that throws straight up has no use for this step.
        if (Horizontal(velocity) != kVecZero) LinkStraightFlight();
        if (std::max(B_AbsFloat(velocity.x), B_AbsFloat(velocity.y)) > kFastestSteerableLaunch) return;
        for (int area = 1; area < aasWorld->areas.size(); ++area) LinkSteeredFlights(area);
    }

private:
    bool Touches(int area) const {
        return touched_.Find([area](int other) { return other == area; });
    }
    bool IsPadArea(int area) const { return AAS_AreaHasJumpPad(area) && Touches(area); }

    /// From each area of the pad that has no link to `aim` yet.
    void Link(int aim, int landing, Vec3 end, Vec3 sideways, float time) const {
        for (const int pad : touched_) {
            // The test looks at aim while the link leads to landing. The two differ when a steered
            // flight comes down in another area than the one it was aimed at.
            if (!AAS_AreaHasJumpPad(pad) || AAS_LinkExists(pad, aim)) continue;
            AAS_AddLink({pad, landing, travelType_, time, flight_.origin, end, B_FloatToInt(flight_.velocity.z),
                         B_FloatToInt(Length(Horizontal(sideways)))});
        }
    }

    // A part that ends in an area of this same pad moves flight_ to its end, and the next part
    // goes on from there. The first part that ends elsewhere makes the links and finishes. If 20
    // parts do not leave the pad, no link is made.
    void LinkStraightFlight() {
        for (int part = 0; part < kMaxFlightParts; ++part) {
            AasMoveQuery query = flight_;
            query.stopEvents = kFreeFlightStops;
            AasClientMove move;
            if (!PredictMovement(move, query)) return;
            if (!IsPadArea(move.endArea))
                return Link(move.endArea, move.endArea, move.endPosition, flight_.velocity, AAS_LinkCosts().jumpPad);
            flight_.origin = move.endPosition;
            flight_.velocity = move.velocity;
        }
    }

    void LinkSteeredFlights(int area) const {
        // One link from any touched area is enough to count the area as served, so the straight
        // flight takes precedence over steering.
        if (IsPadArea(area) || touched_.Find([area](int from) { return AAS_LinkExists(from, area); })) return;
        for (const int face : FacesWith(AAS_FACE_GROUND, area)) {
            const Vec3 middle = AAS_FaceMidpoint(face);
            // Steering is tried only toward ground that is level with the start of the flight or
            // higher.
            if (middle.z < flight_.origin.z) continue;
            const std::optional<float> speed = AAS_JumpHorizontalSpeed(flight_.velocity.z, flight_.origin, middle);
            if (!speed || *speed >= kFastestSteering) continue;
            const auto move = AAS_PredictSteeredFlight(flight_, middle, *speed, area,
                                                       AAS_STOP_TOUCHJUMPPAD | AAS_STOP_TOUCHTELEPORTER);
            // A flight that ends in an area the trigger touches has only come back to the pad.
            if (!move || Touches(move->endArea)) continue;
            Link(area, move->endArea, middle, (middle - flight_.origin) * *speed, AAS_LinkCosts().airControlledJumpPad);
        }
    }

    const TouchedAreas touched_;
    AasMoveQuery flight_;
    const int travelType_;
};

int LargestPadArea(const TouchedAreas& touched) {
    int best = 0;
    for (const int area : touched) {
        // Of areas with equal volume the later one wins. The result is 0 only if no touched area
        // is a pad area, which the caller has ruled out through HasPadArea.
        if (AAS_AreaHasJumpPad(area) && (!best || AAS_AreaVolumeOf(area) >= AAS_AreaVolumeOf(best))) best = area;
    }
    return best;
}

}  // namespace

void AAS_LinkJumpPads() {
    for (int entity = NextPad(0); entity && !AAS_ReachHeapIsFull(); entity = NextPad(entity)) {
        if (const std::optional<PadLaunch> launch = AAS_JumpPadLaunch(entity)) PadLinker(entity, *launch).LinkAll();
    }
}

// Pads are tried in entity order, and the first whose flight hits the box decides the result, even
// if another would suit better. The box is given relative to origin.
int AAS_JumpPadAreaTowardBox(Vec3 origin, const Bounds& box) {
    for (int entity = NextPad(0); entity; entity = NextPad(entity)) {
        const std::optional<PadLaunch> launch = AAS_JumpPadLaunch(entity);
        if (!launch) continue;
        const TouchedAreas touched(launch->trigger);
        AasClientMove move;
        if (HasPadArea(touched) && AAS_PredictHitBox(move, launch->flight, box.Moved(origin)) && move.stopEvent)
            return LargestPadArea(touched);
    }
    return 0;
}
