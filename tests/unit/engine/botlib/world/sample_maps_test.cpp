// The navigation builder and the bot library together, on the sample maps.

#include <gmock/gmock.h>

#include "base/math/random.h"
#include "engine/botlib/library.h"
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"
#include "engine/botlib/world/sampling.h"
#include "engine/common/collision/collision.h"
#include "tests/unit/engine/botlib/world/navigated_map.h"
#include "tests/unit/engine/botlib/world/steered_player.h"

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Every goal record made here carries this one box, whatever entity stands behind it.
constexpr Bounds kItemBox = Bounds::Around(kVecZero, 15);
// SteerPlayer moves no elevators or bobbing platforms, so a route over one would leave its player
// waiting until time runs out.
constexpr int kTravelWithoutMovers = kUnarmedTravel & ~(AAS_TF_ELEVATOR | AAS_TF_FUNCBOB);

std::string Text(Vec3 point) { return datagen::Format("[%.1f %.1f %.1f]", point.x, point.y, point.z); }

// The lookup returns the area and fills in goal.origin, which the initializer leaves at zero.
// Callers therefore get the spot the library found for the entity, not the entity's own origin.
GoalRecord GoalAt(Vec3 origin) {
    GoalRecord goal = {.mins = kItemBox.mins, .maxs = kItemBox.maxs};
    goal.area = AAS_BestReachableArea(origin, kItemBox, goal.origin);
    return goal;
}

// A part may match anywhere in the classname: "flag" finds "team_CTF_redflag" and "_start" finds
// "info_player_start". An entity is added once even if several parts match, and the result keeps
// the order of the map's entities.
std::vector<GoalRecord> PlacesOf(const datagen::CompiledMap& map, std::initializer_list<const char*> nameParts) {
    std::vector<GoalRecord> places;
    for (const datagen::Entity& entity : map.source.entities) {
        const auto isInName = [&](const char* part) { return entity.Key("classname").find(part) != std::string::npos; };
        if (std::any_of(nameParts.begin(), nameParts.end(), isInName)) places.push_back(GoalAt(entity.origin));
    }
    return places;
}

// The sweep starts and ends at the same point, so it has no length and only startSolid tells
// whether the box touches a brush.
bool BoxFits(Vec3 origin, const Bounds& box) {
    TraceResult trace;
    CM_SweepBox(trace, origin, origin, box.mins, box.maxs, kClipWorld, kMaskDeadSolid, false);
    return !trace.startSolid;
}

/// Wherever a player can get by going straight on from a spawn point, there is an area of the right presence.
void ExpectAreasToFillTheSpace(const std::vector<GoalRecord>& spawns) {
    // The fixed seed repeats the same walks on each run, so a failure can be reproduced.
    uint32_t seed = 7;
    for (size_t walk = 0; walk < 200; ++walk) {
        // Walks are dealt out to the spawn points in turn, which takes at least one spawn: with 8
        // of them, each begins 25 of the 200 walks.
        Vec3 place = spawns[walk % spawns.size()].origin;
        for (int leg = 0; leg < 50; ++leg) {
            // Braces evaluate the three draws from left to right, which keeps the walks the same
            // under any compiler. A leg spans up to 400 units along x and y, but only about 133
            // along z.
            const Vec3 way = Vec3{B_SeededCrandom(seed), B_SeededCrandom(seed), B_SeededCrandom(seed) / 3} * 400;
            TraceResult trace;
            CM_SweepBox(trace, place, place + way, kCrouchPresenceBox.mins, kCrouchPresenceBox.maxs, kClipWorld,
                        kMaskDeadSolid, false);
            // The same leg is traced once through the brushes and once through the areas. The area
            // trace must not begin in solid, and where it ends the crouching box must fit between
            // the brushes, give or take half a unit.
            const AasTrace areaTrace =
                AAS_TraceBoundingBox(place, place + way, AAS_PRESENCE_CROUCH, kIgnoreAllEntities);
            ASSERT_FALSE(areaTrace.startsInSolid) << Text(place);
            ASSERT_TRUE(BoxFits(areaTrace.endPosition, kCrouchPresenceBox.Grown(-0.5f))) << Text(areaTrace.endPosition);

            // Going only nine tenths of the free way keeps the next place off the surface that
            // stopped the sweep. If the box still lacks half a unit of room, the leg is given up
            // and the next one tries another direction from the old place.
            const Vec3 next = Lerp(place, trace.endPos, 0.9f);
            if (!BoxFits(next, kCrouchPresenceBox.Grown(0.5f))) continue;
            place = next;
            const bool mayStand = AAS_PresenceAtPoint(place) & AAS_PRESENCE_NORMAL;
            // The half unit always favours agreement. Where the area allows standing, a slightly
            // smaller box has to fit; where it does not, a slightly larger box has to collide.
            // Only a difference beyond that margin fails.
            ASSERT_EQ(BoxFits(place, kNormalPresenceBox.Grown(mayStand ? -0.5f : 0.5f)), mayStand) << Text(place);
        }
    }
}

/// A player who cuts a corner may be thrown by the same jump pad again and again, so a rare journey does not end.
void ExpectPlayersToArrive(const datagen::MapSource& map, const std::vector<GoalRecord>& spawns,
                           const std::vector<GoalRecord>& goals) {
    std::vector<std::string> lost;
    for (size_t i = 0; i < goals.size(); ++i) {
        // Steps of seven spread the goals over the spawn points: with 10 spawns, goals 0, 1, 2 and
        // 3 start from spawns 0, 7, 4 and 1.
        const GoalRecord& spawn = spawns[i * 7 % spawns.size()];
        // A travel time of zero means there is no route. Goals that need a mover are passed over
        // here and do not count as lost.
        if (!AAS_GoalTravelTime(spawn.area, &spawn.origin, goals[i].area, kTravelWithoutMovers)) continue;
        const Journey journey = SteerPlayer(map, spawn.origin, goals[i], kTravelWithoutMovers, 40);
        if (!journey.arrived)
            lost.push_back(Text(spawn.origin) + " to " + Text(goals[i].origin) + " ends at " + Text(journey.end));
    }
    // Integer division sets the allowance: 49 goals permit no lost journey, 120 permit two.
    // Skipped goals still count towards the total.
    EXPECT_LE(lost.size(), goals.size() / 50) << testing::PrintToString(lost);
}

class SampleNavigation : public testing::TestWithParam<const char*> {};

TEST_P(SampleNavigation, CoversTheMapAndLeadsFromEverySpawnPointToEverything) {
    const datagen::CompiledMap& map = SampleMap(GetParam());
    NavigatedMap world(map);
    ASSERT_EQ(world.Load(), kBotLibOk);
    const std::string printed = world.host.TakePrinted();
    for (const char* complaint : {"error:", "fatal:", "solid", "not in any"})
        EXPECT_THAT(printed, Not(HasSubstr(complaint)));

    const std::vector<GoalRecord> spawns =
        PlacesOf(map, {"_deathmatch", "_start", "redplayer", "blueplayer", "redspawn", "bluespawn"});
    std::vector<GoalRecord> goals =
        PlacesOf(map, {"item_", "weapon_", "ammo_", "holdable_", "flag", "obelisk", "dom_point", "race_point"});
    // Spawn points are goals too, so routes between them are checked, including the one from a
    // spawn to itself, which must also have a travel time above zero.
    goals.insert(goals.end(), spawns.begin(), spawns.end());
    ExpectAreasToFillTheSpace(spawns);

    for (const GoalRecord& goal : goals) {
        for (const GoalRecord& spawn : spawns) {
            // Movers are allowed here, unlike in the steered journeys, because the route is only
            // planned and nobody has to ride it.
            const bool there = AAS_GoalTravelTime(spawn.area, &spawn.origin, goal.area, kUnarmedTravel);
            const bool back = AAS_GoalTravelTime(goal.area, &goal.origin, spawn.area, kUnarmedTravel);
            EXPECT_TRUE(there && back) << "between " << Text(spawn.origin) << " and " << Text(goal.origin);
            // One report per goal is enough, as a goal that is cut off would otherwise fail again
            // for each remaining spawn.
            if (!there || !back) break;
        }
    }

    ExpectPlayersToArrive(map.source, spawns, goals);
}

INSTANTIATE_TEST_SUITE_P(, SampleNavigation, testing::Values("atrium", "bastion", "proving"));

TEST(ProvingGround, GetsLinksOfEveryTravelTypeAndAPlayerCrossesThoseThatNeedNoMoverOrWeapon) {
    NavigatedMap world(SampleMap("proving"));
    // This copy has to be taken before the first load, which completes the file with its links.
    // The end of the test needs the file without them.
    const std::string bareFile = world.File();
    ASSERT_EQ(world.Load(), kBotLibOk);
    for (const AasTravelType type :
         {AAS_TRAVEL_WALK, AAS_TRAVEL_BARRIERJUMP, AAS_TRAVEL_JUMP, AAS_TRAVEL_LADDER, AAS_TRAVEL_WALKOFFLEDGE,
          AAS_TRAVEL_SWIM, AAS_TRAVEL_WATERJUMP, AAS_TRAVEL_TELEPORT, AAS_TRAVEL_ELEVATOR, AAS_TRAVEL_ROCKETJUMP,
          AAS_TRAVEL_JUMPPAD, AAS_TRAVEL_FUNCBOB}) {
        EXPECT_FALSE(world.LinksOfType(type).empty()) << type;
    }

    const struct {
        Vec3 from;
        Vec3 to;
        AasTravelType by;
    } kJourneys[] = {
        {{0, 0, 25}, {-352, 320, 25}, AAS_TRAVEL_WALK},
        {{128, 512, 25}, {320, 512, 48}, AAS_TRAVEL_BARRIERJUMP},
        {{-672, 300, 25}, {-672, 700, 217}, AAS_TRAVEL_LADDER},
        {{-700, 640, 217}, {-300, 640, 217}, AAS_TRAVEL_JUMP},
        {{-300, 640, 217}, {-100, 640, 25}, AAS_TRAVEL_WALKOFFLEDGE},
        {{-640, -600, -103}, {-640, -530, -103}, AAS_TRAVEL_SWIM},
        {{-640, -660, -103}, {-640, -740, 25}, AAS_TRAVEL_WATERJUMP},
        {{-1300, 0, 25}, {-1760, 0, 185}, AAS_TRAVEL_JUMPPAD},
        {{-1024, -400, 25}, {200, 128, 25}, AAS_TRAVEL_TELEPORT},
    };
    // Each journey may use these plain ways of moving plus the one type under test, so the planner
    // cannot get round the obstacle by some other special link.
    constexpr int kOnFoot = AAS_TF_WALK | AAS_TF_SWIM | AAS_TF_AIR | AAS_TF_WATER;
    for (const auto& [from, to, by] : kJourneys) {
        const Journey journey =
            SteerPlayer(SampleMap("proving").source, from, GoalAt(to), kOnFoot | AAS_TravelFlagOfType(by), 15);
        EXPECT_TRUE(journey.arrived) << by << " ends at " << Text(journey.end);
        // Arriving is not enough, since a plain route might also lead there; the link type itself
        // must have been used.
        EXPECT_THAT(journey.travelTypes, Contains(by));
    }

    // These take the place of other links, so they are only made on request.
    EXPECT_TRUE(world.LinksOfType(AAS_TRAVEL_GRAPPLEHOOK).empty());
    BotLib_SetVariable("grapplereach", "1");
    // With the completed file still in place, the load would just read the old links and the new
    // variable would have no effect.
    world.File() = bareFile;
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_FALSE(world.LinksOfType(AAS_TRAVEL_GRAPPLEHOOK).empty());
}

}  // namespace
