/*
 * Builds small maps out of key lists and checks what BotGetActivateGoal picks to open a door, and
 * how BotHandleBlocked treats a bot that cannot move on. SetUp puts its own navigation calls over
 * those of BotWorld; they capture nothing and reach the running test through `current`. A test
 * first fills `mapEntities` and the game's entity table, then asks for a goal: the answer is the
 * number of the map entity to use, counted from 1, or 0 for none, and the details land in `goal`.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/text/text.h"
#include "game/server/ai/goals/activate.h"
#include "game/server/level/level.h"
#include "tests/unit/game/server/ai/goals/bot_world.h"

namespace {

using EntityKeys = std::map<std::string, std::string>;

/// A bot before a map of doors, buttons and relays, read through the map entities' keys. Map entity n is
/// `mapEntities[n - 1]`; every mover stands in the game's entity table at kFirstMover plus its model number.
class ActivateGoalTest : public testing::Test {
protected:
    static constexpr int kFirstMover = 20;
    static constexpr int kDoorModel = 1;
    static constexpr int kButtonModel = 2;

    void SetUp() override {
        current = this;
        level.entityCount = kFirstMover + 10;
        GameImportTable& imports = world.engine.imports;
        // Counts on from the given number, so with two entities a walk from 0 gives 1, 2 and then
        // 0, the end.
        imports.NavNextMapEntity = [](int after) {
            return after < static_cast<int>(current->mapEntities.size()) ? after + 1 : 0;
        };
        imports.NavEntityKeyText = [](int entity, const char* key, char* buffer, int size) {
            const std::string* value = current->Key(entity, key);
            B_strncpyz(buffer, value ? value->c_str() : "", size);
            return value ? 1 : 0;
        };
        // The text has to begin with a number: std::stof throws on anything else, as std::stoi
        // does below. A missing key gives 0 for both the value and the answer.
        imports.NavEntityKeyFloat = [](int entity, const char* key, float& value) {
            const std::string* text = current->Key(entity, key);
            value = text ? std::stof(*text) : 0;
            return text ? 1 : 0;
        };
        imports.NavEntityKeyInt = [](int entity, const char* key, int& value) {
            const std::string* text = current->Key(entity, key);
            value = text ? std::stoi(*text) : 0;
            return text ? 1 : 0;
        };
        imports.NavEntityKeyVector = [](int entity, const char* key, Vec3& value) {
            const std::string* text = current->Key(entity, key);
            value = kVecZero;
            if (text) std::sscanf(text->c_str(), "%f %f %f", &value.x, &value.y, &value.z);
            return text ? 1 : 0;
        };
        imports.NavAreasInBox = [](const Vec3&, const Vec3&, int*, int) { return 0; };
        // Puts each line in area 5, entered at its end. The button's goal gets its area from here,
        // as the box search above finds nothing. `points` may be null.
        imports.NavAreasAlongLine = [](const Vec3&, const Vec3& end, int* areas, Vec3* points, int) {
            areas[0] = 5;
            if (points) points[0] = end;
            return 1;
        };
        imports.NavPresenceBox = [](int, Vec3& mins, Vec3& maxs) {
            mins = {-15, -15, -24};
            maxs = {15, 15, 8};
        };
        imports.NavRoutingAreaEnable = [](int, int) { return 1; };
        // In hundredths of a second: the 300 comes back as the 3 seconds in the relay test's time
        // limit.
        world.SetTravelTime(300);
    }

    void TearDown() override { current = nullptr; }

    const std::string* Key(int entity, const char* key) const {
        if (entity < 1 || entity > static_cast<int>(mapEntities.size())) return nullptr;
        const EntityKeys& keys = mapEntities[entity - 1];
        const auto found = keys.find(key);
        return found == keys.end() ? nullptr : &found->second;
    }

    /// A mover of the model in the game's table, and as the bot library sees it.
    int AddMover(int model, Vec3 mins, Vec3 maxs) {
        const int number = kFirstMover + model;
        GameEntity& entity = gameEntities[number];
        entity.inUse = true;
        entity.state.number = number;
        entity.state.eType = ET_MOVER;
        entity.state.modelindex = model;
        entity.currentOrigin = kVecZero;
        entity.mins = mins;
        entity.maxs = maxs;
        entity.absMin = mins;
        entity.absMax = maxs;
        AreaEntityInfo& info = world.entities[number];
        info = {};
        info.valid = 1;
        info.number = number;
        info.details.modelIndex = model;
        return number;
    }

    // Emplace leaves alone a classname or model that the caller has given. The number returned is
    // the one in the game's table, 21, not the map entity's.
    int Door(EntityKeys keys) {
        keys.emplace("classname", "func_door");
        keys.emplace("model", "*1");
        mapEntities.push_back(keys);
        return AddMover(kDoorModel, {100, -32, 0}, {108, 32, 96});
    }

    static ActivateGoalTest* current;
    BotWorld world;
    std::vector<EntityKeys> mapEntities;
    ActivateGoal goal{};
};

ActivateGoalTest* ActivateGoalTest::current = nullptr;

// The button stays wired to the door throughout, so both zeros come from the door's own keys, and
// the last answer, 2, shows that the button was there to be found.
TEST_F(ActivateGoalTest, AnOpenOrMovedDoorNeedsNothing) {
    const int door = Door({{"spawnflags", "1"}, {"targetname", "gate"}});
    mapEntities.push_back({{"classname", "func_button"}, {"model", "*2"}, {"target", "gate"}});
    AddMover(kButtonModel, {0, 200, 32}, {8, 216, 48});
    EXPECT_EQ(BotGetActivateGoal(world.bot, door, goal), 0);

    mapEntities[0].erase("spawnflags");
    mapEntities[0]["origin"] = "0 0 64";
    EXPECT_EQ(BotGetActivateGoal(world.bot, door, goal), 0);

    mapEntities[0].erase("origin");
    EXPECT_EQ(BotGetActivateGoal(world.bot, door, goal), 2);
}

// The door is its own answer, map entity 1. The aim is the middle of its box, (100 + 108) / 2 =
// 104 across and 96 / 2 = 48 up, while the place to go is where the bot already stands.
TEST_F(ActivateGoalTest, ADoorWithHealthIsShotFromWhereTheBotStands) {
    world.bot.origin = {-50, 0, 24};
    world.bot.areaNum = 9;
    const int door = Door({{"health", "50"}});
    EXPECT_EQ(BotGetActivateGoal(world.bot, door, goal), 1);
    EXPECT_TRUE(goal.shoot);
    EXPECT_EQ(goal.target, (Vec3{104, 0, 48}));
    EXPECT_EQ(goal.goal.origin, world.bot.origin);
    EXPECT_EQ(goal.goal.area, 9);
    EXPECT_EQ(goal.goal.entity, door);
    EXPECT_EQ(goal.goal.maxs, (Vec3{8, 8, 8}));
}

// The search runs backward from the door's name: "gate" is the target of the relay, whose own name
// is the target of the button, entity 3. The limit is the 3 seconds of travel plus 5 more.
TEST_F(ActivateGoalTest, AButtonIsFoundThroughARelayAndGivenTimeToReach) {
    const int door = Door({{"targetname", "gate"}});
    mapEntities.push_back({{"classname", "target_relay"}, {"targetname", "relay"}, {"target", "gate"}});
    mapEntities.push_back({{"classname", "func_button"}, {"model", "*2"}, {"target", "relay"}, {"angle", "-1"}});
    const int button = AddMover(kButtonModel, {0, 200, 32}, {8, 216, 48});

    EXPECT_EQ(BotGetActivateGoal(world.bot, door, goal), 3);
    EXPECT_FALSE(goal.shoot);
    EXPECT_EQ(goal.goal.entity, button);
    EXPECT_EQ(goal.goal.area, 5);
    EXPECT_EQ(goal.goal.origin, (Vec3{4, 208, 40}));
    // Pushed straight up, the box reaches one unit further down toward the one who presses it.
    EXPECT_EQ(goal.goal.mins, (Vec3{-4, -8, -9}));
    EXPECT_FLOAT_EQ(goal.time, floatTime + 3 + 5);
}

// With nine relays the names link0 to link9 take ten steps, and the trigger is entity 11, after
// the door and the relays. A tenth relay adds an eleventh step and nothing is found.
TEST_F(ActivateGoalTest, AChainOfTargetsIsFollowedTenLevelsDeep) {
    const auto chain = [this](int relays) {
        mapEntities.clear();
        const int door = Door({{"targetname", "link0"}});
        for (int i = 0; i < relays; ++i) {
            mapEntities.push_back({{"classname", "target_delay"},
                                   {"targetname", "link" + std::to_string(i + 1)},
                                   {"target", "link" + std::to_string(i)}});
        }
        mapEntities.push_back(
            {{"classname", "trigger_multiple"}, {"model", "*3"}, {"target", "link" + std::to_string(relays)}});
        GameEntity& trigger = gameEntities[kFirstMover + 3];
        trigger.inUse = true;
        trigger.state.number = kFirstMover + 3;
        trigger.state.modelindex = 3;
        trigger.contents = kContentsTrigger;
        return BotGetActivateGoal(world.bot, door, goal);
    };
    EXPECT_EQ(chain(9), 11);
    EXPECT_EQ(goal.goal.entity, kFirstMover + 3);
    EXPECT_EQ(chain(10), 0);
}

TEST_F(ActivateGoalTest, ABlockedBotSidestepsAndGivesUpItsGoalAfterAWhile) {
    // Static, since the import's lambda captures nothing; cleared because it outlives a single run
    // of the test.
    static std::vector<Vec3> moves;
    moves.clear();
    world.engine.imports.BotMoveDirection = [](int, const Vec3& direction, float, int) {
        moves.push_back(direction);
        return 1;
    };
    BotState& bot = world.bot;
    bot.aiNode = BotNodeSeekLongTermGoal;
    bot.ltgTime = floatTime + 30;
    BotMoveResult result{};
    result.blocked = 1;
    result.moveDirection = {1, 0, 0};

    // The long-term goal survives 0.3 seconds of being blocked but not 0.5. The sidestep is level
    // and square to the way the bot was going: from (1, 0, 0) to (0, -1, 0), its right.
    bot.notBlockedTime = floatTime - 0.3f;
    BotHandleBlocked(bot, result, true);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (Vec3{0, -1, 0}));
    EXPECT_FLOAT_EQ(bot.ltgTime, floatTime + 30);

    bot.notBlockedTime = floatTime - 0.5f;
    BotHandleBlocked(bot, result, true);
    EXPECT_EQ(bot.ltgTime, 0);

    result.blocked = 0;
    BotHandleBlocked(bot, result, true);
    EXPECT_EQ(bot.notBlockedTime, floatTime);
}

}  // namespace
