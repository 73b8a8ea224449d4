// Loads a route cache file whose header fits the world, and asks for routes through whatever was accepted.

#include <cstdlib>

#include "engine/botlib/routing/cache_file.h"
#include "engine/botlib/routing/routing.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/botlib/grid_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input begins at the header's two counts: no fuzzer would guess the checksums before them.
    constexpr size_t kSignatureSize = 24;
    constexpr int kWalking = AAS_TF_WALK | AAS_TF_AIR;

    FakeBotHost host;
    const GridWorld world;
    AAS_SaveRouteCacheFile();
    std::string& file = host.files["maps/grid.rcd"];
    file.resize(kSignatureSize);
    file.append(data, data + size);
    AAS_LoadRouteCacheFile();

    for (int area = 1; area < GridWorld::kAreaCount; ++area) {
        const auto route = AAS_AreaTravelTimeToGoalArea(area, &kVecZero, GridWorld::Area(0, 0), kWalking);
        if (route && route->reachability && !AAS_ReachabilityRecord(route->reachability).area) std::abort();
    }
    AAS_EnableRoutingArea(GridWorld::Area(3, 0), false);
    AAS_SaveRouteCacheFile();
    return 0;
}
