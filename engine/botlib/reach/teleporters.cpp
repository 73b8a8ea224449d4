/*
 * Links the areas of each teleporter trigger to the place where a player comes to rest after
 * leaving the destination. A trigger_teleport names its destination directly, while a
 * trigger_multiple goes through a target_teleporter. The arrival is worked out once for a trigger
 * and shared by the areas it touches. A trigger that lacks something on the way is skipped, and
 * the search goes on with the next entity.
 */
#include "base/math/angles.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/map_entities.h"

namespace {

constexpr float kExitProbeDepth = 64;
constexpr float kExitSpeed = 400;

/// The name of the place to which the target_teleporter of this name sends; null when there is none.
const char* DestinationOfRelay(const char* name) {
    int relay = AAS_FindBSPEntity("targetname", name);
    // Several entities may bear the same name, so the search goes on until one of them is a
    // target_teleporter.
    while (relay && !AAS_BSPEntityHas(relay, "classname", "target_teleporter"))
        relay = AAS_FindBSPEntity("targetname", name, relay);
    if (!relay) return nullptr;
    const char* const destination = AAS_BSPEntityText(relay, "target");
    if (!destination) BotLib_Error("target_teleporter without target\n");
    return destination;
}

/// Where a player who is thrown out of the destination comes to stand.
std::optional<Vec3> FindArrival(const char* name) {
    const int destination = AAS_FindBSPEntity("targetname", name);
    if (!destination) {
        BotLib_Error("teleporter without misc_teleporter_dest (%s)\n", name);
        return std::nullopt;
    }
    Vec3 origin;
    if (!AAS_BSPEntityVector(destination, "origin", origin)) {
        BotLib_Error("teleporter destination (%s) without origin\n", name);
        return std::nullopt;
    }
    // A destination inside another teleporter or a jump pad carries the player on at once, so no
    // exit flight is predicted.
    if (AAS_AreaCarriesAway(AAS_PointAreaNum(origin))) return origin;
    if (AAS_TraceDown(origin, kExitProbeDepth, AAS_PRESENCE_CROUCH).startsInSolid) {
        BotLib_Error("teleporter destination (%s) in solid\n", name);
        return std::nullopt;
    }

    float yaw;
    AAS_BSPEntityFloat(destination, "angle", yaw);
    // An angle of 0 gives no push, so the player is taken to drop straight down from the
    // destination.
    const Vec3 velocity = yaw != 0 ? B_AnglesToForward({0, yaw, 0}) * kExitSpeed : kVecZero;
    AasClientMove move;
    if (!PredictMovement(
            move, {.origin = origin, .velocity = velocity, .maxFrames = kFlightFrames, .stopEvents = kFreeFlightStops}))
        return origin;
    // This is only a warning: the arrival is still returned and can still be linked.
    if (move.stopEvent & (AAS_STOP_ENTERSLIME | AAS_STOP_ENTERLAVA))
        BotLib_Warning("teleported into slime or lava at dest %s\n", name);
    return move.endPosition;
}

void LinkTrigger(int entity, const char* className, bool isRelayed) {
    const char* const modelText = AAS_BSPEntityText(entity, "model");
    BotLib_Message("%s model = \"%s\"\n", className, modelText ? modelText : "");
    const std::optional<TriggerModel> model = AAS_TriggerModel(entity, className);
    if (!model) return;
    const auto [box, origin] = *model;
    const char* const target = AAS_BSPEntityText(entity, "target");
    if (!target)
        return BotLib_Error("%s at %1.0f %1.0f %1.0f without target\n", className, origin.x, origin.y, origin.z);

    const char* const destination = isRelayed ? DestinationOfRelay(target) : target;
    const std::optional<Vec3> arrival = destination ? FindArrival(destination) : std::nullopt;
    // A trigger_multiple whose target is no target_teleporter ends here without an error, since it
    // may fire something else.
    if (!arrival) return;

    const TouchedAreas touched(box);
    if (touched.empty()) BotLib_Message("trigger_multiple not in any area\n");
    const int travelType = AAS_TRAVEL_TELEPORT | AAS_NotTeamBits(entity);
    for (const int area : touched) {
        // The box may also touch areas beside the teleporter; without the teleporter contents they
        // get no link.
        if (!AAS_AreaHasContents(area, AAS_CONTENTS_TELEPORTER)) continue;
        // Each area gets the same start, the middle of the trigger's box. AAS_AddLink refuses the
        // link when the arrival's area is 0.
        AAS_AddLink({area, AAS_PointAreaNum(*arrival), travelType, AAS_LinkCosts().teleport, box.Center(), *arrival});
    }
}

}  // namespace

void AAS_LinkTeleporters() {
    for (int entity = AAS_BSPEntityAfter(0); entity; entity = AAS_BSPEntityAfter(entity)) {
        if (AAS_BSPEntityHas(entity, "classname", "trigger_multiple")) LinkTrigger(entity, "trigger_multiple", true);
        if (AAS_BSPEntityHas(entity, "classname", "trigger_teleport")) LinkTrigger(entity, "trigger_teleport", false);
    }
}
