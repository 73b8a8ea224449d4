/*
 * Expresses link types and area contents as the travel flags that a query allows. A search passes
 * a link or an area only if none of its flags is missing from the query's, so each added flag is a
 * further demand. The table is built at compile time and the functions keep no state.
 */
#include "engine/botlib/routing/travel_flags.h"

#include <array>

#include "engine/botlib/world/world.h"

namespace {

constexpr int kTravelTypeCount = 32;

constexpr auto kFlagOfType = [] {
    std::array<AasTravelFlag, kTravelTypeCount> flags{};
    // Types without a line below stay invalid, so a new type needs its own entry before ordinary
    // queries can use it.
    flags.fill(AAS_TF_INVALID);
    flags[AAS_TRAVEL_WALK] = AAS_TF_WALK;
    flags[AAS_TRAVEL_CROUCH] = AAS_TF_CROUCH;
    flags[AAS_TRAVEL_BARRIERJUMP] = AAS_TF_BARRIERJUMP;
    flags[AAS_TRAVEL_JUMP] = AAS_TF_JUMP;
    flags[AAS_TRAVEL_LADDER] = AAS_TF_LADDER;
    flags[AAS_TRAVEL_WALKOFFLEDGE] = AAS_TF_WALKOFFLEDGE;
    flags[AAS_TRAVEL_SWIM] = AAS_TF_SWIM;
    flags[AAS_TRAVEL_WATERJUMP] = AAS_TF_WATERJUMP;
    flags[AAS_TRAVEL_TELEPORT] = AAS_TF_TELEPORT;
    flags[AAS_TRAVEL_ELEVATOR] = AAS_TF_ELEVATOR;
    flags[AAS_TRAVEL_ROCKETJUMP] = AAS_TF_ROCKETJUMP;
    flags[AAS_TRAVEL_VOZJUMP] = AAS_TF_VOZJUMP;
    flags[AAS_TRAVEL_GRAPPLEHOOK] = AAS_TF_GRAPPLEHOOK;
    flags[AAS_TRAVEL_RESERVED15] = AAS_TF_RESERVED15;
    flags[AAS_TRAVEL_RESERVED16] = AAS_TF_RESERVED16;
    flags[AAS_TRAVEL_RESERVED17] = AAS_TF_RESERVED17;
    flags[AAS_TRAVEL_JUMPPAD] = AAS_TF_JUMPPAD;
    flags[AAS_TRAVEL_FUNCBOB] = AAS_TF_FUNCBOB;
    return flags;
}();

// Gives exactly one flag, the first that matches: an area with both water and lava counts as
// water.
AasTravelFlag FlagOfMedium(int contents) {
    if (contents & AAS_CONTENTS_WATER) return AAS_TF_WATER;
    if (contents & AAS_CONTENTS_SLIME) return AAS_TF_SLIME;
    return contents & AAS_CONTENTS_LAVA ? AAS_TF_LAVA : AAS_TF_AIR;
}

}  // namespace

int AAS_TravelFlagOfType(int travelType) {
    // The team bits lie outside the mask; they are cut off for the lookup and read separately
    // below.
    const int type = travelType & kTravelTypeMask;
    if (type >= kTravelTypeCount) return AAS_TF_INVALID;
    int flags = kFlagOfType[static_cast<size_t>(type)];
    if (travelType & kTravelNotTeam1) flags |= AAS_TF_NOTTEAM1;
    if (travelType & kTravelNotTeam2) flags |= AAS_TF_NOTTEAM2;
    return flags;
}

int AAS_AreaTravelFlagsOf(int area) {
    const AasAreaSettings& settings = aasWorld->areaSettings[area];
    int flags = FlagOfMedium(settings.contents);
    if (settings.contents & AAS_CONTENTS_DONOTENTER) flags |= AAS_TF_DONOTENTER;
    if (settings.contents & AAS_CONTENTS_NOTTEAM1) flags |= AAS_TF_NOTTEAM1;
    if (settings.contents & AAS_CONTENTS_NOTTEAM2) flags |= AAS_TF_NOTTEAM2;
    if (settings.flags & AAS_AREAFLAG_BRIDGE) flags |= AAS_TF_BRIDGE;
    return flags;
}

// SpreadInto goes no further from an area with a forbidden flag, even when it is the goal. The
// added flag applies to the whole route, so other such areas along the way open up too.
int AAS_TravelFlagsBetween(int area, int goalArea, int travelFlags) {
    return AAS_AreaNoEntry(area) || AAS_AreaNoEntry(goalArea) ? travelFlags | AAS_TF_DONOTENTER : travelFlags;
}
