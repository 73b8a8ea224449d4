#pragma once

#include <string>
#include <vector>

#include "engine/botlib/world/world.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/maps/test_maps.h"

/// The ways of getting about that need no weapon, and the places that do no harm.
constexpr int kUnarmedTravel = AAS_TF_WALK | AAS_TF_BARRIERJUMP | AAS_TF_JUMP | AAS_TF_LADDER | AAS_TF_WALKOFFLEDGE |
                               AAS_TF_SWIM | AAS_TF_WATERJUMP | AAS_TF_TELEPORT | AAS_TF_ELEVATOR | AAS_TF_JUMPPAD |
                               AAS_TF_FUNCBOB | AAS_TF_AIR | AAS_TF_WATER;

/// The started bot library, with a map in the collision model and that map's bare navigation file in its host.
class NavigatedMap {
public:
    static constexpr const char* kPath = "maps/test.aas";

    explicit NavigatedMap(const datagen::CompiledMap& map);
    /// A hall from -512 to 512 and 384 high, with a spawn point in a corner and the given things in it.
    explicit NavigatedMap(const std::string& things);
    ~NavigatedMap();

    /// Loads the file that the host has now, and runs frames until the world is ready.
    BotLibError Load();
    std::string& File() { return host.files[kPath]; }

    /// The area in which a player stands on this point of a floor.
    static int AreaOn(Vec3 floor);
    /// The links from the area on one point of a floor to that on another.
    static std::vector<AasReachability> LinksBetween(Vec3 from, Vec3 to);
    static std::vector<AasReachability> LinksOfType(AasTravelType type);

    FakeBotHost host;
};
