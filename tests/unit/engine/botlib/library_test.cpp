// The started library on a grid of areas: its frame, and bots that pick items and follow routes.

#include "engine/botlib/library.h"

#include <gmock/gmock.h>

#include <optional>

#include "abi/game/entity_state.h"
#include "engine/botlib/goals/item_config.h"
#include "engine/botlib/move/movers.h"
#include "engine/botlib/physics/settings.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/map_entities.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/botlib/grid_world.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr int kAnyWay = ~AAS_TF_INVALID;
constexpr float kThinkTime = 0.1f;
constexpr int kClient = 1;
// This and the next number must match the modelindex values in the items.c text that SetUp writes.
constexpr int kArmorModel = 3;
constexpr int kShellsModel = 4;

const BotLibExportTable& lib = BotLib_Exports();

GoalRecord GoalAt(int column, int row) {
    const Vec3 cell = {static_cast<float>(column), static_cast<float>(row), 0};
    return {cell * GridWorld::kCellSize, GridWorld::Area(column, row), Splat(-8), Splat(8)};
}

// Runs the library against a fake host, with its own clock, position and input standing for the
// one bot. A test sets host.entityText before LoadGrid, then drives the bot through Think or
// WalkTo. Origin and time carry over from one call to the next, so a second walk starts where the
// first ended.
class Library : public testing::Test {
protected:
    void SetUp() override {
        // The config files have to be in place before the start. An empty weapon config is
        // accepted.
        host.files["botfiles/weapons.c"] = "";
        host.files["botfiles/items.c"] = R"(
            iteminfo "item_armor" { name "Armor" modelindex 3 respawntime 25 mins {-8,-8,-8} maxs {8,8,8} }
            iteminfo "ammo_shells" { name "Shells" modelindex 4 respawntime 5 })";
        host.files["botfiles/w.c"] = R"(weight "item_armor" return 100; weight "ammo_shells" return 10;)";
        ASSERT_EQ(lib.BotLib_Start(), kBotLibOk);
        move = lib.BotMove_NewState();
    }

    void TearDown() override {
        // The library is stopped while the grid still exists, and blocks are counted only after
        // both are gone.
        EXPECT_EQ(lib.BotLib_Stop(), kBotLibOk);
        world.reset();
        EXPECT_EQ(host.zoneBlocksInUse, 0);
    }

    /// The links from the first column to the second get the travel type; all others are walked.
    void LoadGrid(AasTravelType firstStep = AAS_TRAVEL_WALK) {
        world.emplace([firstStep](int from, AasReachability& link) {
            if (GridWorld::ColumnOf(from) == 0 && GridWorld::ColumnOf(link.area) == 1) link.travelType = firstStep;
            const Vec3 border = Lerp(link.start, link.end, 0.5f);
            // The end is worked out from the old start, so the start is overwritten last. A link
            // from x 0 to x 100 becomes 50 to 55; with the start moved first it would end at 77.5.
            link.end = Lerp(link.start, link.end, 0.55f);
            link.start = border;
            // Gives elevator links face 1, the number of the plat's model "*1" in the elevator
            // test, and the others 0.
            link.face = link.travelType == AAS_TRAVEL_ELEVATOR;
            return true;
        });
        AAS_ReadMapEntities();
        AAS_ReadMovementSettings();
        AAS_SetupLinkHeap();
        AAS_SetupAreaLinks();
        lib.BotGoal_InitLevelItems();
        BotMove_ClassifyModels();
        // Drops what the setup printed, so that a test sees only messages from its own steps.
        host.TakePrinted();
    }

    void Report(int entity, int type, int model, Vec3 at) {
        const BotEntityState state = {
            .type = type, .origin = at, .details = {.solid = kBotSolidBox, .modelIndex = model}};
        lib.BotUpdateEntity(entity, &state);
    }

    // Runs one think of 0.1 seconds: the frame starts, the old input is cleared, the state gets
    // the bot's present place and view, and the input is collected after the move has filled it.
    BotMoveResult Think(const GoalRecord& goal) {
        lib.BotStartFrame(time += kThinkTime);
        lib.BotAct_ResetInput(kClient);
        lib.BotMove_SetupState(move, {origin, {}, {}, kClient, kClient, kThinkTime, AAS_PRESENCE_NORMAL, view});
        BotMoveResult result;
        lib.BotMove_TowardGoal(result, move, &goal, kAnyWay);
        lib.BotAct_GetInput(kClient, kThinkTime, input);
        return result;
    }

    /// Moves the bot as it asks to be, until it touches the goal. Returns the path.
    std::vector<Vec3> WalkTo(const GoalRecord& goal) {
        // The walk ends on touching the goal, on a failed move or after 200 steps, and the check
        // after the loop tells success from the other two. Nothing collides here: a speed of 400
        // simply moves the origin 40 units per step.
        std::vector<Vec3> path;
        while (!lib.BotGoal_Touching(origin, goal) && path.size() < 200 && !Think(goal).failure) {
            path.push_back(origin += input.direction * (input.speed * kThinkTime));
        }
        EXPECT_TRUE(lib.BotGoal_Touching(origin, goal));
        return path;
    }

    FakeBotHost host;
    std::optional<GridWorld> world;
    float time = 0;
    int move = 0;
    Vec3 origin = {};
    Vec3 view = {};
    BotInput input = {};
};

TEST_F(Library, GuardsItsFrame) {
    EXPECT_EQ(lib.BotUpdateEntity(1024, nullptr), kBotLibInvalidEntity);
    EXPECT_EQ(lib.BotLoadMap("none"), kBotLibCannotOpenAreaFile);

    // With the variable set, a frame without a map must write no file, under either name. The same
    // call writes the cache once the grid is loaded.
    lib.BotLib_SetVariable("saveroutingcache", "1");
    lib.BotStartFrame(0);
    EXPECT_EQ(host.files.count("maps/none.rcd") + host.files.count("maps/.rcd"), 0u);
    LoadGrid();
    lib.BotStartFrame(0);
    EXPECT_EQ(host.files.count("maps/grid.rcd"), 1u);

    lib.BotLib_Stop();
    EXPECT_EQ(lib.BotLib_Stop(), kBotLibNotSetUp);
    EXPECT_EQ(lib.BotStartFrame(0), kBotLibNotSetUp);
    EXPECT_THAT(host.TakePrinted(), HasSubstr("BotStartFrame: bot library used before being setup"));
    // TearDown expects its own stop to succeed, so the library has to be running again.
    lib.BotLib_Start();
}

TEST_F(Library, ABotCrossesTheClustersAndKeepsOffAnAvoidSpot) {
    LoadGrid();
    EXPECT_LT(WalkTo(GoalAt(14, 3)).size(), 60u);

    // The first walk left the bot at column 14 of row 3. The spot lies on that row between columns
    // 12 and 13, right across the straight way to column 8.
    const Vec3 spot = {1250, 300, 0};
    lib.BotMove_MarkAvoidSpot(move, spot, 30, kAvoidSpotAlways);
    for (const Vec3 point : WalkTo(GoalAt(8, 3))) EXPECT_GT(Distance(point, spot), 30);
    EXPECT_EQ(host.TakePrinted(), "");
}

TEST_F(Library, AStuckBotTriesAnotherLink) {
    LoadGrid();
    // Stops a trace that goes more than one unit towards positive x, and lets other directions
    // through.
    host.obstruct = [](BotLibTrace& trace, Vec3 start, Vec3 end) {
        if (end.x > start.x + 1) trace = {.fraction = 0.5f, .entity = 77};
    };
    const GoalRecord goal = GoalAt(2, 0);
    EXPECT_EQ(Think(goal).blockEntity, 77);
    // The first think is already counted, and the loop adds one for each further blocked think. So
    // 25 thinks, 2.5 seconds, are blocked, and the 26th turns to the link along y. The origin
    // stays put throughout.
    int thinks = 1;
    while (thinks < 100 && Think(goal).blocked) ++thinks;
    EXPECT_EQ(thinks, 25);
    EXPECT_GT(input.direction.y, 0.9f);
}

TEST_F(Library, EachTravelTypeWorksItsOwnControls) {
    const struct {
        AasTravelType type;
        int actions;
        int resultFlags;
    } cases[] = {
        {AAS_TRAVEL_WALK, 0, 0},
        {AAS_TRAVEL_CROUCH, BOTACT_CROUCH, 0},
        {AAS_TRAVEL_BARRIERJUMP, BOTACT_JUMP, 0},
        {AAS_TRAVEL_JUMP, BOTACT_JUMP, 0},
        {AAS_TRAVEL_LADDER, BOTACT_FORWARD, MOVERESULTFLAG_MOVEMENTVIEW},
        {AAS_TRAVEL_WALKOFFLEDGE, 0, 0},
        {AAS_TRAVEL_SWIM, 0, MOVERESULTFLAG_SWIMVIEW},
        {AAS_TRAVEL_WATERJUMP, BOTACT_FORWARD | BOTACT_FLAG20, MOVERESULTFLAG_MOVEMENTVIEW},
        {AAS_TRAVEL_TELEPORT, 0, 0},
        {AAS_TRAVEL_ROCKETJUMP, BOTACT_JUMP | BOTACT_ATTACK,
         MOVERESULTFLAG_MOVEMENTVIEWSET | MOVERESULTFLAG_MOVEMENTWEAPON},
        {AAS_TRAVEL_GRAPPLEHOOK, BOTACT_ATTACK, MOVERESULTFLAG_MOVEMENTVIEW | MOVERESULTFLAG_MOVEMENTWEAPON},
        {AAS_TRAVEL_JUMPPAD, 0, 0},
    };
    // The links to the second column start at x 50, so the bot stands 3 units short of one and is
    // ready to use it.
    origin = {47, 0, 0};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.type);
        LoadGrid(expected.type);
        lib.BotMove_ClearState(move);
        // Think resets the input once more. A jump held over a single reset is released in the
        // next think, which would spoil the jump case that follows the barrier jump.
        lib.BotAct_ResetInput(kClient);
        // The rocket jump case starts with the view already straight down, so the bot can fire in
        // this same think.
        view = {expected.type == AAS_TRAVEL_ROCKETJUMP ? 90.0f : 0, 0, 0};
        const BotMoveResult result = Think(GoalAt(2, 0));
        EXPECT_EQ(result.travelType, expected.type);
        EXPECT_EQ(input.actionFlags, expected.actions);
        EXPECT_EQ(result.flags, expected.resultFlags);
        if (expected.type != AAS_TRAVEL_GRAPPLEHOOK) {
            EXPECT_GT(result.moveDirection.x, 0);
        }
    }
}

TEST_F(Library, ABotWaitsForAnElevatorToComeDown) {
    // The door's model number is negative, and loading has to get past it without upsetting the
    // plat.
    host.entityText = R"({ "classname" "func_plat" "model" "*1" } { "classname" "func_door" "model" "*-1" })";
    LoadGrid(AAS_TRAVEL_ELEVATOR);
    origin.x = -40;
    Report(100, ET_MOVER, 1, {100, 0, 200});
    EXPECT_EQ(Think(GoalAt(2, 0)).type, MOVERESULT_ELEVATORUP);
    // The plat has come down from z 200 to z -60, so the bot stops waiting and heads for it.
    Report(100, ET_MOVER, 1, {100, 0, -60});
    EXPECT_EQ(Think(GoalAt(2, 0)).flags, 0);
    EXPECT_GT(input.direction.x * input.speed, 300);
}

TEST_F(Library, LooksAheadAlongTheRoute) {
    LoadGrid(AAS_TRAVEL_JUMPPAD);
    AasRouteWalkResult walk{};
    const auto walkRoute = [&](int stopEvents) {
        return lib.AAS_WalkRoute(walk, GridWorld::Area(0, 0), origin, GridWorld::Area(9, 0), kAnyWay, 0, 0, stopEvents,
                                 AAS_CONTENTS_CLUSTERPORTAL, AAS_TF_JUMPPAD, 0);
    };
    // The first link is a jump pad, so the walk stops at its start, x 50, before any time is
    // counted.
    ASSERT_TRUE(walkRoute(AAS_ROUTESTOP_TRAVELTYPE));
    EXPECT_EQ(walk.endPosition.x, 50);
    EXPECT_EQ(walk.time, 0);
    // Column 3 holds the first cluster portal on the way.
    ASSERT_TRUE(walkRoute(AAS_ROUTESTOP_CONTENTS));
    EXPECT_EQ(walk.endArea, GridWorld::Area(3, 0));
    ASSERT_TRUE(walkRoute(AAS_ROUTESTOP_NONE));
    // The 50 units to the first link cost 16, the eight stretches of 95 units between one link's
    // end and the next one's start cost 31 each, and the nine links cost 10 each: 354.
    EXPECT_EQ(walk.time, 16 + 8 * 31 + 9 * 10);

    const GoalRecord goal = GoalAt(9, 0);
    Think(goal);
    Vec3 target;
    ASSERT_TRUE(lib.BotMove_ViewTarget(move, &goal, kAnyWay, 300, target));
    // The look-ahead is 300, but the 5 units that the jump pad link spans are not counted, so the
    // target lies at 305.
    EXPECT_NEAR(target.x, 305, 0.01f);
    // The bool becomes a fraction of 1 or 0, so only points past x 600 are in sight. The first
    // such point on the route is the start of the link out of column 6, at 650.
    host.obstruct = [](BotLibTrace& trace, Vec3, Vec3 end) { trace.fraction = end.x > 600; };
    ASSERT_TRUE(lib.BotMove_FirstGoalSighting(origin, GridWorld::Area(0, 0), &goal, kAnyWay, target));
    EXPECT_EQ(target.x, 650);
}

TEST_F(Library, ChoosesItemsByWorthAndForgetsDroppedOnes) {
    host.entityText = R"(
        { "classname" "item_armor" "origin" "600 0 0" "spawnflags" "1" }
        { "classname" "ammo_shells" "origin" "200 0 0" "spawnflags" "1" }
        { "classname" "item_armor" "origin" "100 0 0" "spawnflags" "1" "notbot" "1" }
        { "classname" "item_armor" "origin" "100 100 500" "spawnflags" "1" })";
    // Makes a floor for traces that start at z 100 or lower and end at -10 or lower. A trace from
    // higher up, such as from the armor at z 500, meets nothing.
    host.obstruct = [](BotLibTrace& trace, Vec3 start, Vec3 end) { trace.fraction = start.z > 100 || end.z > -10; };
    LoadGrid();
    const int state = lib.BotGoal_NewState(kClient);
    ASSERT_EQ(lib.BotGoal_LoadItemWeights(state, "w.c"), kBotLibOk);

    const auto rest = [&](int entity, int model, float x) {
        // Two reports at the same place show that the item has stopped moving.
        for (int frame = 0; frame < 2; ++frame) Report(entity, ET_ITEM, model, {x, 0, 0});
        lib.BotGoal_UpdateEntityItems();
    };
    const int inventory[kBotInventorySize] = {};
    GoalRecord goal{};
    // Gives the entity of the goal that was just put on the stack, or 0 if none was chosen. In
    // that case `goal` keeps its earlier value.
    const auto choose = [&] {
        const bool chosen = lib.BotGoal_ChooseLongTermItem(state, origin, inventory, kAnyWay);
        return chosen && lib.BotGoal_Top(state, goal) ? goal.entity : 0;
    };
    // The map's items have no entities yet, so there is nothing to fetch.
    EXPECT_EQ(choose(), 0);
    rest(101, kArmorModel, 600);
    rest(102, kShellsModel, 200);
    rest(103, kArmorModel, 100);
    rest(104, kShellsModel, 900);
    // Entity 104 matches no item of the map and counts as dropped. That puts it ahead of the
    // armor, though shells weigh 10 against 100 and it lies farther away.
    EXPECT_EQ(choose(), 104);
    EXPECT_EQ(goal.flags, kGoalItem | kGoalDropped);
    EXPECT_EQ(goal.number, 3 + 104);
    EXPECT_EQ(choose(), 101);
    // A chosen item is avoided for its respawn time, 25 for armor. Shells respawn after 5, but the
    // time is raised to 10.
    EXPECT_EQ(lib.BotGoal_AvoidTimeLeft(state, goal.number), 25);
    EXPECT_EQ(choose(), 102);
    EXPECT_EQ(lib.BotGoal_AvoidTimeLeft(state, goal.number), 10);
    // The other three are being avoided now, and 103 belongs to the item marked notbot.
    EXPECT_EQ(choose(), 0);

    // By this time the avoid times have run out and the dropped shells are forgotten. `goal` still
    // holds the shells of entity 102, which was not reported again.
    lib.BotStartFrame(31);
    lib.BotGoal_UpdateEntityItems();
    EXPECT_TRUE(lib.BotGoal_ItemVisibleButGone(kClient, origin, view, goal));
    // The inner search finds the map's shells and the outer one goes on from there. It would find
    // the dropped ones if they were still listed.
    EXPECT_EQ(lib.BotGoal_LevelItem(lib.BotGoal_LevelItem(-1, "shells", goal), "shells", goal), -1);
    const GoalRecord nearGoal = GoalAt(3, 0);
    ASSERT_TRUE(lib.BotGoal_ChooseNearbyItem(state, origin, inventory, kAnyWay, &nearGoal, 100));
    lib.BotGoal_Top(state, goal);
    EXPECT_EQ(goal.entity, 102);

    // Three long-term goals and a nearby one are on the stack already, as nothing was popped, so
    // four more pushes go past its end.
    for (int i = 0; i < 4; ++i) lib.BotGoal_Push(state, goal);
    EXPECT_THAT(host.TakePrinted(), HasSubstr("goal heap overflow"));
}

TEST(ItemConfig, AnyErrorFailsTheLoad) {
    FakeBotHost host;
    // The limit of one makes the second iteminfo in the cases below an error.
    BotLib_VarSet("max_iteminfo", "1");
    const std::pair<const char*, const char*> cases[] = {
        {R"(item "a" { })", "unknown definition item"},
        {R"(iteminfo "a" { } iteminfo "b" { })", "more than 1 item info defined"},
        {R"(iteminfo "a" { respawn 5 })", "unknown structure field respawn"},
        {R"(iteminfo "a" { name "A" } #bogus)", "unknown precompiler directive"},
        {R"(iteminfo "a" { name "A" } "open)", "missing trailing quote"},
        {R"(iteminfo "a" { name "A" } @)", "can't read token"},
    };
    for (const auto& [text, message] : cases) {
        host.files["botfiles/items.c"] = text;
        EXPECT_FALSE(BotGoal_ReadItemConfig("items.c")) << text;
        const std::string printed = host.TakePrinted();
        EXPECT_THAT(printed, HasSubstr(message)) << text;
        // An error after a complete definition must not pass for the end of the text, so the
        // success message has to be absent too.
        EXPECT_THAT(printed, Not(HasSubstr("loaded"))) << text;
    }
    // No fixture cleans up here, so the variables are freed while the host still exists.
    BotLib_VarFreeAll();
}

}  // namespace
