/*
 * Builds a small map, gives it to the collision model and the bot library, and looks up areas and
 * links in the navigation that results. The constructor starts the library and the destructor
 * stops it, so worlds must follow one another and not overlap. Load has to succeed before any
 * lookup, because the lookups read the shared aasWorld.
 */
#include "tests/unit/engine/botlib/world/navigated_map.h"

#include <gtest/gtest.h>

#include "engine/botlib/library.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/world/sampling.h"
#include "engine/common/collision/collision.h"
#include "tools/datagen/navigation/library_run.h"
#include "tools/datagen/navigation/navigation.h"

NavigatedMap::NavigatedMap(const datagen::CompiledMap& map) {
    BotLibImportTable imports = BotLib_Host();
    datagen::UseCollisionModel(imports);
    BotLib_SetHost(imports);

    const std::vector<uint8_t> mapFile = datagen::WriteBsp(map.file);
    File() = AsText(datagen::BareAreaFile(map, mapFile));
    host.files["botfiles/weapons.c"] = host.files["botfiles/items.c"] = "";
    // The area file above was made from the same map bytes as the checksum set here, so the two
    // belong together.
    BotLib_SetVariable("sv_mapChecksum", std::to_string(CM_LoadMapFromMemory("test", mapFile)).c_str());
    EXPECT_EQ(BotLib_Start(), kBotLibOk);
    host.TakePrinted();
}

NavigatedMap::NavigatedMap(const std::string& things)
    : NavigatedMap(BuildTestMap("include maps/parts.inc\n"
                                "lighting luxel=256\n"
                                "room [-512 -512 0] [512 512 384] panel\n"
                                "spawn [-480 -480 0] 0\n" +
                                things)) {}

NavigatedMap::~NavigatedMap() {
    BotLib_Stop();
    // Whatever a test did, stopping the library must give back every zone block.
    EXPECT_EQ(host.zoneBlocksInUse, 0);
}

BotLibError NavigatedMap::Load() {
    const BotLibError error = BotLoadMap("test");
    while (!error && !AAS_DataReady()) BotStartFrame(0);
    return error;
}

// A player's origin is 24 above the feet, so 25 puts the point just inside the area where one
// stands.
int NavigatedMap::AreaOn(Vec3 floor) { return AAS_PointAreaNum(floor + kVecUp * 25); }

std::vector<AasReachability> NavigatedMap::LinksBetween(Vec3 from, Vec3 to) {
    std::vector<AasReachability> links;
    for (const AasReachability& link : aasWorld->LinksOf(AreaOn(from))) {
        if (link.area == AreaOn(to)) links.push_back(link);
    }
    return links;
}

std::vector<AasReachability> NavigatedMap::LinksOfType(AasTravelType type) {
    std::vector<AasReachability> links;
    for (const AasReachability& link : aasWorld->reachabilities) {
        if (link.Type() == type) links.push_back(link);
    }
    return links;
}
