// The rules for links and clusters, each on a hall with one thing in it, and what is placed before the links exist.

#include <gmock/gmock.h>

#include "engine/botlib/goals/level_items.h"
#include "engine/botlib/library.h"
#include "engine/botlib/reach/link_heap.h"
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/world/sampling.h"
#include "tests/unit/engine/botlib/world/navigated_map.h"

namespace {

using datagen::Format;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Compares the raw travelType, flags included, whereas LinksOfType goes by Type(), which leaves
// the team flag out. A link closed to one team therefore matches only if the expected type carries
// that flag too.
MATCHER_P2(IsLink, type, time, "") { return arg.travelType == type && arg.travelTime == time; }

/// A floor at a height over the hall's eastern half.
std::string Terrace(int height) { return Format("box [0 -512 0] [512 512 %d] iron\n", height); }
// This point and OnTerrace lie 32 units either side of the terrace's edge at x = 0, so a link
// between their areas is one over that edge.
constexpr Vec3 kBelowTerrace = {-32, 64, 0};
Vec3 OnTerrace(int height) { return {32, 64, static_cast<float>(height)}; }

TEST(Links, DependOnTheHeightOfAStep) {
    const struct {
        int height;
        int upType, upTime;
        int downType, downTime;
    } kCases[] = {
        {18, AAS_TRAVEL_WALK, 0, AAS_TRAVEL_WALK, 1},
        {20, AAS_TRAVEL_BARRIERJUMP, 100, AAS_TRAVEL_WALKOFFLEDGE, 71},
        {100, 0, 0, AAS_TRAVEL_WALKOFFLEDGE, 76},
        {288, 0, 0, AAS_TRAVEL_WALKOFFLEDGE, 88 + 300},
    };
    for (const auto& step : kCases) {
        SCOPED_TRACE(step.height);
        // Every height gets a world of its own, whose destructor stops the library before the next
        // pass starts it again.
        NavigatedMap world(Terrace(step.height));
        ASSERT_EQ(world.Load(), kBotLibOk);
        const std::vector<AasReachability> up = world.LinksBetween(kBelowTerrace, OnTerrace(step.height));
        // An upType of 0 stands for no link up at all, as at heights 100 and 288. A way down is
        // expected from every height.
        if (step.upType) {
            EXPECT_THAT(up, ElementsAre(IsLink(step.upType, step.upTime)));
        } else {
            EXPECT_THAT(up, IsEmpty());
        }
        EXPECT_THAT(world.LinksBetween(OnTerrace(step.height), kBelowTerrace),
                    ElementsAre(IsLink(step.downType, step.downTime)));
    }
}

// The block's underside at 48 leaves less than the 56 units of a standing player (-24 to 32), so
// the eastern half can be entered only crouched. Going in costs 301 and coming out 1: the charge
// of 300 falls on the link that enters the low area.
TEST(Links, ChargeForDucking) {
    NavigatedMap world("box [0 -512 48] [512 512 384] iron");
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_THAT(world.LinksBetween(kBelowTerrace, OnTerrace(0)), ElementsAre(IsLink(AAS_TRAVEL_WALK, 301)));
    EXPECT_THAT(world.LinksBetween(OnTerrace(0), kBelowTerrace), ElementsAre(IsLink(AAS_TRAVEL_WALK, 1)));
}

TEST(Links, LeaveWaterOnlyOverALowRim) {
    for (const int rim : {16, 48}) {
        // The water's surface lies the rim's height below the terrace top at 128: at 112 for a rim
        // of 16, at 80 for one of 48. The starting point on the hall's floor is under water in
        // both cases.
        NavigatedMap world(Terrace(128) + Format("box [-512 -512 0] [0 512 %d] water", 128 - rim));
        ASSERT_EQ(world.Load(), kBotLibOk);
        // The bool serves as a count: exactly one link out for the rim of 16, none for 48.
        EXPECT_EQ(world.LinksBetween(kBelowTerrace, OnTerrace(128)).size(), rim == 16);
        EXPECT_EQ(world.LinksOfType(AAS_TRAVEL_WATERJUMP).empty(), rim != 16);
    }
}

TEST(Links, CrossGapsAsFarAsAPlayerJumps) {
    for (const auto& [width, type] :
         {std::pair{64, AAS_TRAVEL_WALKOFFLEDGE}, {200, AAS_TRAVEL_JUMP}, {300, AasTravelType{}}}) {
        // The western block ends at -width and the terrace begins at 0, both 128 high, so the gap
        // is width units across. The hall's own spawn at (-480, -480, 0) ends up inside that
        // block, hence a second one on the terrace.
        NavigatedMap world(Terrace(128) + Format("box [-512 -512 0] [%d 512 128] iron; spawn [64 0 128] 0", -width));
        ASSERT_EQ(world.Load(), kBotLibOk);
        const std::vector<AasReachability> links =
            world.LinksBetween(OnTerrace(128), {static_cast<float>(-width), 64, 128});
        // No link counts as type 0, which is what the AasTravelType{} of the 300 row holds.
        EXPECT_EQ(links.empty() ? 0 : links[0].Type(), type) << width;
    }
}

TEST(Links, ReachALadderThatEndsAboveTheFloor) {
    NavigatedMap world(Terrace(256) + "box [-20 0 64] [0 64 256] ladder");
    ASSERT_EQ(world.Load(), kBotLibOk);
    // The step test finds no link up to a terrace of only 100, so a way up to 256 is owed to the
    // ladder, whose foot hangs 64 above the floor. A travel time of 0 would mean no route.
    EXPECT_NE(AAS_GoalTravelTime(world.AreaOn({-200, 0, 0}), nullptr, world.AreaOn(OnTerrace(256)), kUnarmedTravel), 0);
}

TEST(Links, FollowJumpPadsAndSteerFromUprightOnes) {
    // The first pad throws straight up, from the floor to 260 over the same point, and can reach
    // the box beside it only if the player steers on the way. The second aims 100 units sideways
    // but only 8 up, and its area must end up without links.
    NavigatedMap world("box [0 -32 0] [180 32 128] iron; jump_pad [-100 0 0] [-100 0 260] up\n"
                       "jump_pad [-400 300 0] [-300 300 8] down");
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_THAT(world.host.TakePrinted(), HasSubstr("trigger_push without time"));
    EXPECT_THAT(aasWorld->LinksOf(world.AreaOn({-400, 300, 6})), IsEmpty());
    EXPECT_THAT(world.LinksBetween({-100, 0, 6}, {32, 1, 128}), ElementsAre(IsLink(AAS_TRAVEL_JUMPPAD, 300)));

    Vec3 ignored;
    const Bounds item = Bounds::Around(kVecZero, 15);
    // The item hangs at 240, straight above the upright pad and within its throw of 260, so the
    // answer must be the area on the pad itself.
    EXPECT_EQ(AAS_JumpPadAreaTowardBox({-100, 0, 240}, item), AAS_BestReachableArea({-100, 0, 31}, item, ignored));
    // Moved 200 units sideways, the same box is above no pad, and the result is 0.
    EXPECT_EQ(AAS_JumpPadAreaTowardBox({-100, 200, 240}, item), 0);
}

TEST(Links, RideMovers) {
    // The lift's travel is 168 + 2 - 8 = 162, so its links cost 50 + 81 = 131. Its bot_notteam key
    // has to come back as a flag in the travel type.
    NavigatedMap world(Terrace(168) + R"(
        entity func_plat bot_notteam=2 { box [-128 -64 0] [0 64 168] iron }
        box [-512 256 0] [-384 384 168] iron
        entity func_bobbing spawnflags=1 height=128 { box [-240 272 152] [-144 368 168] iron })");
    ASSERT_EQ(world.Load(), kBotLibOk);
    // The model's box is two units higher than the platform, and the lip is 8.
    EXPECT_THAT(
        world.LinksOfType(AAS_TRAVEL_ELEVATOR),
        testing::AllOf(Not(IsEmpty()), testing::Each(IsLink(AAS_TRAVEL_ELEVATOR | kTravelNotTeam2, 50 + 162 / 2))));

    // The bobbing platform is centred on x = -192 and swings 128 each way, so its centre runs
    // between -320 and -64. The two ends add up to -384, so a ride that departs at -320 arrives at
    // -64, and the other way round.
    for (const auto& [from, to, departure] : {std::tuple{-448.f, 32.f, -320}, {32.f, -448.f, -64}}) {
        const std::vector<AasReachability> links = world.LinksBetween({from, 320, 168}, {to, 320, 168});
        ASSERT_THAT(links, ElementsAre(IsLink(AAS_TRAVEL_FUNCBOB, 300)));
        const AasBobbingPath path = AasBobbingPath::From(links[0]);
        // The platform is model 2 because the lift, listed before it, takes model 1; axis 0 is x.
        EXPECT_EQ(std::tuple(path.model, path.Axis(), path.departure, path.arrival),
                  std::tuple(2, 0u, departure, -384 - departure));
    }
}

TEST(Links, ReportEntitiesThatLeadNowhere) {
    // This trigger is here for its brush model, which the entities below refer to as "*1".
    NavigatedMap world("entity trigger_multiple { box [0 0 0] [32 32 32] trigger }");
    // The map builder would refuse these.
    BotLibImportTable imports = BotLib_Host();
    // Each trigger or lift here has one flaw. "lost" names no entity, and "buried" lies at z -64,
    // beneath the hall's floor.
    imports.MapEntityText = [] {
        return R"({ "classname" "trigger_teleport" "model" "*1" }
                  { "classname" "trigger_teleport" "model" "*1" "target" "lost" }
                  { "classname" "trigger_teleport" "model" "*1" "target" "buried" }
                  { "targetname" "buried" "origin" "0 0 -64" }
                  { "classname" "trigger_multiple" "model" "*1" "target" "relay" }
                  { "classname" "target_teleporter" "targetname" "relay" }
                  { "classname" "trigger_push" "model" "*1" "target" "lost" }
                  { "classname" "trigger_push" "model" "*-1" "target" "buried" }
                  { "classname" "trigger_teleport" "model" "*-1" "target" "buried" }
                  { "classname" "func_plat" })";
    };
    // The host must be replaced before Load, which reads the entities.
    BotLib_SetHost(imports);
    ASSERT_EQ(world.Load(), kBotLibOk);
    const std::string printed = world.host.TakePrinted();
    for (const char* message :
         {"trigger_teleport at 0 0 0 without target", "without misc_teleporter_dest (lost)",
          "destination (buried) in solid", "target_teleporter without target", "without target entity lost",
          "func_plat without model", "trigger_push with invalid model number",
          "trigger_teleport with invalid model number"}) {
        EXPECT_THAT(printed, HasSubstr(message));
    }
    EXPECT_THAT(world.LinksOfType(AAS_TRAVEL_TELEPORT), IsEmpty());
}

TEST(Links, AreStoredWhenTheHeapRunsOut) {
    NavigatedMap world(Terrace(18));
    // Load would run frames until the links were finished. Loading the map alone leaves them still
    // to be found, so the heap can be filled up first.
    ASSERT_EQ(BotLoadMap("test"), kBotLibOk);
    while (AAS_AddLink({1, 2, AAS_TRAVEL_WALK})) {
    }
    while (!AAS_DataReady()) BotStartFrame(0);
    const std::string printed = world.host.TakePrinted();
    EXPECT_THAT(printed, HasSubstr("AAS_MAX_REACHABILITYSIZE"));
    // The first and last occurrence coincide, so the warning is printed once and not again for
    // every link refused.
    EXPECT_EQ(printed.find("AAS_MAX_REACH"), printed.rfind("AAS_MAX_REACH"));
    // The links that did fit must survive: a full heap is stored, not thrown away.
    EXPECT_EQ(AAS_AreaReachability(1), 65536);
}

TEST(LevelItems, ArePlacedBeforeTheLinksExist) {
    // A map whose area file has no links gets them over the first frames; its items are placed at the load all the
    // same, since nothing collects them again, and where they would be placed once the links exist.
    NavigatedMap world("entity item_armor [100 100 0]\n");
    // The constructor started the library with an empty items.c, so the armor's entry has to be
    // supplied and set up before the load places the items.
    world.host.files["botfiles/items.c"] =
        R"(iteminfo "item_armor" { name "Armor" modelindex 3 respawntime 25 mins {-15,-15,-15} maxs {15,15,15} })";
    ASSERT_EQ(BotGoal_SetupItems(), kBotLibOk);
    const auto goalAreas = [] {
        std::vector<int> areas;
        for (const LevelItem& item : BotGoal_LevelItems()) areas.push_back(item.goalArea);
        return areas;
    };
    ASSERT_EQ(BotLoadMap("test"), kBotLibOk);
    // If the links were there already, the placement at load would prove nothing.
    ASSERT_FALSE(AAS_DataReady());
    const std::vector<int> atLoad = goalAreas();
    ASSERT_EQ(atLoad.size(), 1u);
    EXPECT_NE(atLoad[0], 0);

    while (!AAS_DataReady()) BotStartFrame(0);
    EXPECT_GT(AAS_AreaReachability(atLoad[0]), 0);
    // Placing the items again, now with links, must choose the same area as the placement at load
    // did.
    BotGoal_InitLevelItems();
    EXPECT_EQ(goalAreas(), atLoad);
}

TEST(Clusters, MeetOnlyInDoorwaysThatHaveNoWayRound) {
    const std::string annex = "room [576 -512 0] [1024 512 384] panel; room [512 -32 0] [576 32 96] panel\n";
    const Vec3 doorway = {544, 0, 0};
    {
        // The inner block destroys this world before the second one starts the library again.
        NavigatedMap world(annex);
        ASSERT_EQ(world.Load(), kBotLibOk);
        // Entry 0 of both lists stands for none, so sizes of 2 and 3 mean one portal and two
        // clusters: the hall and the annex.
        ASSERT_EQ(aasWorld->portals.size(), 2);
        EXPECT_EQ(aasWorld->portals[1].area, world.AreaOn(doorway));
        EXPECT_EQ(aasWorld->clusters.size(), 3);
        EXPECT_GT(AAS_GoalTravelTime(world.AreaOn({-400, 0, 0}), nullptr, world.AreaOn({900, 0, 0}), kUnarmedTravel),
                  300);
    }
    // The teleporter leads from the hall into the annex past the doorway. The doorway is then no
    // longer the only connection, so both rooms fall into one cluster and no portal is left.
    NavigatedMap world(
        annex + "entity trigger_teleport target=far { box [0 0 0] [32 32 32] trigger }; arrival [800 0 0] 0 far");
    ASSERT_EQ(world.Load(), kBotLibOk);
    EXPECT_EQ(aasWorld->clusters.size(), 2);
    EXPECT_FALSE(AAS_AreaIsPortal(world.AreaOn(doorway)));
}

TEST(Clusters, GiveUpOnALinkIntoSolid) {
    NavigatedMap world(Terrace(18));
    ASSERT_EQ(world.Load(), kBotLibOk);
    // Area 0 is no real area, so this link leads nowhere and the division into clusters has to
    // fail on it.
    aasWorld->reachabilities[1].area = 0;
    // Clearing the flag and forcing the clustering makes the next frame divide the loaded world
    // again. The output is emptied first, so that only this attempt is checked.
    aasWorld->initialized = false;
    BotLib_SetVariable("forceclustering", "1");
    world.host.TakePrinted();
    BotStartFrame(0);
    EXPECT_THAT(world.host.TakePrinted(), testing::AllOf(HasSubstr("can't divide"), Not(HasSubstr("writing"))));
    // Without clusters there is no routing, even between two areas that are joined by a link.
    EXPECT_EQ(AAS_GoalTravelTime(world.AreaOn(kBelowTerrace), nullptr, world.AreaOn(OnTerrace(18)), kUnarmedTravel), 0);
}

}  // namespace
