// Loads a navigation file, lets the library complete it, and asks the accepted world everything that a bot would.

#include <algorithm>
#include <cstdlib>

#include "engine/botlib/library.h"
#include "engine/botlib/physics/prediction.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/routing/detours.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/debug_draw.h"
#include "engine/botlib/world/measures.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"
#include "tests/support/botlib/fake_bot_host.h"

namespace {

// The push and teleport triggers both target "up", the name that the last entity carries.
constexpr const char* kEntities = R"(
    { "classname" "item_quad" "origin" "64 0 140" }
    { "classname" "func_plat" "model" "*1" }
    { "classname" "func_bobbing" "model" "*2" "spawnflags" "1" }
    { "classname" "trigger_push" "model" "*3" "target" "up" }
    { "classname" "trigger_teleport" "model" "*4" "target" "up" }
    { "targetname" "up" "origin" "16 0 160" })";

/// The low bits of the map checksum in the file switch these on.
constexpr const char* kOptions[] = {"forcereachability", "forceclustering", "grapplereach", "aasoptimize"};

// The answers are dropped, since the calls matter here just for running on whatever world was
// accepted. The area must be at least 1 and below the number of areas.
void Query(int area) {
    constexpr int kAll = -1;
    const Vec3 center = aasWorld->areas[area].center;
    int areas[8];
    AAS_AreasInBox(center - Splat(64), center + Splat(64), areas, std::size(areas));
    AAS_PointAreaOrdinal(&center);
    AAS_TouchesLadder(center);
    AAS_AreaVolumeOf(area);
    AAS_ShowAreaOutlines(area, 1, false);
    AasClientMove move;
    PredictMovement(move, {.origin = center, .velocity = {300, 40, 0}, .maxFrames = 5, .stopEvents = AAS_STOP_GAP});

    // Pairs each area with its mirror: of 10 areas, numbered 0 to 9, area 1 heads for 9, area 5
    // for itself and area 9 for 1. The goal thus stays a valid index too.
    const int goal = aasWorld->areas.size() - area;
    AAS_GoalTravelTime(area, &center, goal, kAll);
    AasDetourGoal detours[2];
    AAS_DetourGoals(center, area, kVecZero, goal, kAll, detours, std::size(detours), kDetourAnyArea);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FakeBotHost host;
    host.entityText = kEntities;
    host.files = {{"botfiles/weapons.c", ""}, {"botfiles/items.c", ""}, {"maps/fuzz.aas", {data, data + size}}};

    // Input shorter than a header leaves the remaining bytes zero, so decoding never reads past
    // the data.
    AasHeaderBytes header{};
    std::copy_n(data, std::min(size, header.size()), header.begin());
    // The expected checksum is taken from the input itself, so the two agree whatever the bytes
    // are.
    const int32_t checksum = AAS_DecodeHeader(header).mapChecksum;
    BotLib_SetVariable("sv_mapChecksum", std::to_string(checksum).c_str());
    // A checksum ending in binary 0101 sets forcereachability and grapplereach to "1" and the
    // other two to "0".
    for (size_t bit = 0; bit < std::size(kOptions); ++bit)
        BotLib_SetVariable(kOptions[bit], checksum >> bit & 1 ? "1" : "0");

    BotLib_Start();
    // A refused file is a normal outcome and goes straight to the shutdown.
    if (BotLoadMap("fuzz") == kBotLibOk) {
        while (!AAS_DataReady()) BotStartFrame(0);
        // Starts at 1, as area 0 would make Query's goal equal to the number of areas, one past
        // the last index.
        for (int area = 1; area < aasWorld->areas.size(); ++area) Query(area);
        // What the library has written back, it must accept.
        if (BotLoadMap("fuzz") != kBotLibOk) std::abort();
    }
    BotLib_Stop();
    return 0;
}
