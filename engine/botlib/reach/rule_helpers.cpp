/*
 * Holds the measures, costs and entity lookups that the link rules share. Gaps, jump limits and
 * predicted flights tell a rule whether a way is possible, the costs add up to the time of a link,
 * and the model lookups turn a map entity into a box in the world. Nothing here adds a link
 * itself.
 */
#include "engine/botlib/reach/rule_helpers.h"

#include <algorithm>

#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/map_entities.h"

namespace {

constexpr int kMaxAreasOnLine = 10;
constexpr float kCostOfFalling = 50;

bool AnyAreaOnLine(Vec3 start, Vec3 end, auto test) {
    int areas[kMaxAreasOnLine];
    // At most ten entries are filled, and the search must stop at `count` because the rest of the
    // array is uninitialized.
    const int count = AAS_TraceAreas(start, end, areas, nullptr, kMaxAreasOnLine);
    return std::any_of(areas, areas + count, test);
}

}  // namespace

float AAS_HorizontalGap(int first, int second) {
    const AasArea& a = aasWorld->areas[first];
    const AasArea& b = aasWorld->areas[second];
    // Where one box spans 0 to 64 and the other 72 to 128, the differences are -128 and 8, so the
    // gap is 8.
    const Vec3 gap = Max(a.mins - b.maxs, b.mins - a.maxs);
    return std::max(gap.x, gap.y);
}

bool AAS_LineCrossesPortal(Vec3 start, Vec3 end) { return AnyAreaOnLine(start, end, AAS_AreaIsPortal); }

bool AAS_LineCrossesArea(Vec3 start, Vec3 end, int area) {
    return AnyAreaOnLine(start, end, [area](int crossed) { return crossed == area; });
}

std::optional<AasClientMove> AAS_PredictSteeredFlight(AasMoveQuery launch, Vec3 target, float speed, int area,
                                                      int arrivals) {
    arrivals |= AAS_STOP_HITGROUNDAREA;
    launch.commandMove = Horizontal(target - launch.origin) * speed;
    launch.commandFrames = launch.maxFrames = kFlightFrames;
    // Entering water ends every flight, but counts as an arrival only when the caller names it in
    // `arrivals`; otherwise the result is none.
    launch.stopEvents |= kFlightStops | arrivals;
    launch.stopArea = area;
    AasClientMove move;
    return PredictMovement(move, launch) && move.stopEvent & arrivals ? std::optional(move) : std::nullopt;
}

float AAS_MaxJumpDistance() {
    const AasPhysics& physics = AAS_Physics();
    // The time in the air, falling plus rising, at full speed and then doubled. With a speed of
    // 300, a fall of 0.5 seconds, a jump velocity of 200 and a gravity of 800, that is 2 * 300 *
    // (0.5 + 0.25) = 450.
    return 2 * physics.maxVelocity *
           (physics.FallTime(AAS_LinkCosts().maxJumpFallHeight) + physics.jumpVelocity / physics.gravity);
}

float AAS_MaxJumpHeight() { return AAS_Physics().RiseHeight(AAS_Physics().jumpVelocity); }

float AAS_CostOfDucking(int from, int to) {
    return !AAS_AreaCrouchOnly(from) && AAS_AreaCrouchOnly(to) ? AAS_LinkCosts().startCrouch : 0;
}

float AAS_CostOfWalkingOff(float drop) {
    // At a gravity of 800, a drop of 160 adds 160 * 50 / 800 = 10.
    return AAS_LinkCosts().startWalkOffLedge + drop * kCostOfFalling / AAS_Physics().gravity;
}

float AAS_FallDeltaOfDrop(float drop) {
    // Fall time times gravity is the speed at landing.
    return AAS_FallDelta(AAS_Physics().FallTime(B_AbsFloat(drop)) * AAS_Physics().gravity);
}

float AAS_CostOfInjury(float drop) {
    const float delta = AAS_FallDeltaOfDrop(drop);
    if (delta > AAS_Physics().fallDelta5) return AAS_LinkCosts().fallDamage5;
    return delta > AAS_Physics().fallDelta10 ? AAS_LinkCosts().fallDamage10 : 0;
}

int AAS_NotTeamBits(int entity) {
    int team;
    AAS_BSPEntityInt(entity, "bot_notteam", team);
    return team == 1 ? kTravelNotTeam1 : team == 2 ? kTravelNotTeam2 : 0;
}

std::optional<PlacedModel> AAS_MoverModel(int entity, const char* className) {
    const char* const text = AAS_BSPEntityText(entity, "model");
    if (!text) {
        BotLib_Error("%s without model\n", className);
        return std::nullopt;
    }
    const int number = AAS_InlineModelNumber(text);
    // Number 0 is the world itself, which cannot be a mover, whereas AAS_TriggerModel accepts it.
    if (number <= 0) {
        BotLib_Error("%s with invalid model number\n", className);
        return std::nullopt;
    }
    Vec3 origin;
    AAS_BSPEntityVector(entity, "origin", origin);
    return PlacedModel{number, AAS_HostModelBox(number).Moved(origin)};
}

std::optional<TriggerModel> AAS_TriggerModel(int entity, const char* className) {
    const char* const text = AAS_BSPEntityText(entity, "model");
    const int number = text ? AAS_InlineModelNumber(text) : 0;
    if (number < 0) {
        BotLib_Error("%s with invalid model number\n", className);
        return std::nullopt;
    }
    TriggerModel model{};
    BotLib_Host().InlineModelBox(number, kVecZero, model.box.mins, model.box.maxs, &model.origin);
    return TriggerModel{model.box.Moved(model.origin), model.origin};
}
