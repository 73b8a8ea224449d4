/*
 * Checks the entity pool, events, target chains, map keys and level memory by calling the game's
 * functions directly, without starting a map. Each test gets its own FakeEngine, which supplies
 * entity text through SetEntityText and keeps printed lines for Printed to search. Tests set
 * entity fields by hand, then read the outcome from the entity, the return value or the engine's
 * record. Errors that end a map arrive as a thrown GameError.
 */
#include <gmock/gmock.h>

#include <set>
#include <vector>

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/module/memory_pool.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

class Entities : public testing::Test {
protected:
    /// Counts its uses and passes them on.
    static GameEntity& Relay(const char* name, const char* target) {
        GameEntity& relay = G_Spawn();
        relay.targetname = name;
        relay.target = target;
        // The count rises before the targets fire, so a chain that leads back here finds this use
        // already counted.
        relay.useAction = [](GameEntity& self, GameEntity*, GameEntity* activator) {
            ++self.count;
            G_FireTargets(self, activator);
        };
        return relay;
    }

    FakeEngine engine;
};

TEST_F(Entities, AFreedSlotRestsUnlessTheLevelIsNewOrTheArrayIsFull) {
    GameEntity& first = G_Spawn();
    G_ReleaseEntity(first);
    EXPECT_EQ(&G_Spawn(), &first);

    level.levelTime += 5000;
    G_ReleaseEntity(first);
    // The slot was freed well into the level and has rested only 600 ms, so spawning passes it
    // over until the count reaches kEntityWorld. Then it is handed out after all, and the next
    // spawn has nothing left to take.
    level.levelTime += 600;
    while (level.entityCount < kEntityWorld) EXPECT_NE(&G_Spawn(), &first);
    EXPECT_EQ(&G_Spawn(), &first);
    EXPECT_FALSE(G_CanSpawnEntity());
    EXPECT_THAT([] { G_Spawn(); }, ThrowsMessage<GameError>(HasSubstr("no free entities")));
}

TEST_F(Entities, EventsSnapTheirPlaceAndDifferWhenRepeated) {
    GameEntity& entity = G_SpawnEventEntity({-3.7f, 2.9f, 0.5f}, EV_JUICED);
    // Fractions are cut toward zero: -3.7 becomes -3, not -4.
    EXPECT_EQ(entity.currentOrigin, (Vec3{-3, 2, 0}));
    // The toggle bits step through four values and wrap to 0, so sending the same event twice in a
    // row still changes state.event.
    for (int toggle : {0x100, 0x200, 0x300, 0}) {
        G_AddEvent(entity, EV_PAIN);
        EXPECT_EQ(entity.state.event, EV_PAIN | toggle);
    }
}

TEST_F(Entities, ACircleOfTargetsRunsOnceForEachCause) {
    // The target "B" finds the relay named "b", so target names match without regard to case.
    GameEntity& a = Relay("a", "B");
    GameEntity& b = Relay("b", "a");
    G_UseEntity(a, nullptr, nullptr);
    G_UseEntity(a, nullptr, nullptr);
    // Within one call, b fires a again but a does not run twice. The second call is a new cause,
    // so each relay ends at 2, not 1.
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(b.count, 2);
}

TEST_F(Entities, TargetsThatAllUseEachOtherComeToAnEnd) {
    for (int i = 0; i < 20; ++i) Relay("all", "all");
    // Client slots come first in the array, so this index is the first relay spawned. With 20
    // relays that each fire all the others, the chain has to be cut short.
    G_UseEntity(gameEntities[kMaxClients], nullptr, nullptr);
    EXPECT_TRUE(engine.Printed("endless chain"));
}

TEST_F(Entities, AnEntityThatTargetsItselfIsWarnedOfAndItsOtherTargetsStillRun) {
    GameEntity& self = Relay("loop", "loop");
    GameEntity& other = Relay("loop", nullptr);
    G_FireTargets(self, nullptr);
    EXPECT_TRUE(engine.Printed("WARNING: Entity used itself.\n"));
    EXPECT_EQ(self.count, 0);
    EXPECT_EQ(other.count, 1);
}

TEST_F(Entities, ARandomTargetIsOneOfTheFirst32ThatBearTheName) {
    std::vector<const GameEntity*> named;
    for (int i = 0; i < 40; ++i) {
        GameEntity& entity = G_Spawn();
        entity.targetname = "many";
        named.push_back(&entity);
    }
    std::set<const GameEntity*> picked;
    // With 32 candidates, 1000 draws miss a given one with a chance of about 1.6e-14, so the test
    // can demand that all 32 turn up.
    for (int draw = 0; draw < 1000; ++draw) picked.insert(G_PickTarget("many"));
    EXPECT_EQ(picked.size(), 32u);
    EXPECT_FALSE(picked.contains(named[32]));
    EXPECT_EQ(G_PickTarget("none"), nullptr);
    EXPECT_TRUE(engine.Printed("G_PickTarget: target none not found\n"));
}

TEST_F(Entities, MapAnglesOfMinusOneAndMinusTwoMeanUpAndDown) {
    const std::pair<Vec3, Vec3> cases[] = {
        {{0, -1, 0}, {0, 0, 1}}, {{0, -2, 0}, {0, 0, -1}}, {{0, 90, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}}};
    // The pair is copied because G_AnglesToMoveDir clears the angles it is given, which the last
    // check relies on.
    for (auto [angles, direction] : cases) {
        const Vec3 found = G_AnglesToMoveDir(angles);
        EXPECT_NEAR(Distance(found, direction), 0, 1e-6f) << angles.y;
        EXPECT_EQ(angles, kVecZero);
    }
}

TEST_F(Entities, TeamsChainBehindTheirFirstMember) {
    GameEntity& head = G_Spawn();
    GameEntity& stranger = G_Spawn();
    GameEntity& member = G_Spawn();
    head.team = member.team = "gate";
    // Team names are compared with case, so "Gate" forms a second team of one. That gives the 2
    // teams and 3 entities printed below.
    stranger.team = "Gate";
    member.targetname = "open";
    G_LinkEntityTeams();
    EXPECT_EQ(head.moverTeamNext, &member);
    // The member's targetname moves up to the head, so firing "open" reaches the whole team
    // through its first entity.
    EXPECT_STREQ(head.targetname, "open");
    EXPECT_EQ(member.entityFlags, kFlagTeamSlave);
    EXPECT_TRUE(engine.Printed("2 teams with 3 entities"));
}

TEST_F(Entities, ConfigstringIndexesAreReusedUntilTheRangeIsFull) {
    EXPECT_EQ(G_ModelConfigIndex(""), 0);
    // Numbering starts at 1, so "m1" gets 1 and the loop uses up every index below kMaxGameModels.
    for (int i = 1; i < kMaxGameModels; ++i) ASSERT_EQ(G_ModelConfigIndex(B_FormatTemp("m%i", i)), i);
    EXPECT_EQ(G_ModelConfigIndex("m7"), 7);
    // "M7" does not match "m7". It would need a new index, and none is left.
    EXPECT_THROW(G_ModelConfigIndex("M7"), GameError);
}

TEST_F(Entities, SpawnKeys) {
    engine.SetEntityText(R"({ "Origin" "1 2" "message" "a\nb\c\" "gametype" "ctf, TDM 1f" })");
    ASSERT_TRUE(G_ParseSpawnVars());
    EXPECT_EQ(G_SpawnKeyVector("origin"), (Vec3{1, 2, 0}));
    EXPECT_EQ(G_SpawnKeyInt("lip", 8), 8);
    // The pair \n turns into a newline, \c into a single backslash that swallows the c, and the
    // trailing backslash stays. The result is a, newline, b and two backslashes.
    EXPECT_STREQ(G_CopySpawnText(G_SpawnKeyText("message")), "a\nb\\\\");
    // Names are split at spaces only, so "ctf," with its comma matches no game type, while "TDM"
    // matches in capitals.
    EXPECT_EQ(G_GametypeMask(G_SpawnKeyText("gametype")),
              G_GametypeBit(kGameTeamDeathmatch) | G_GametypeBit(kGameOneFlag));
    EXPECT_FALSE(G_ParseSpawnVars());
}

TEST_F(Entities, MalformedEntityTextEndsTheMap) {
    const auto pairs = [](int count, size_t length) {
        std::string text = "{";
        for (int i = 0; i < count; ++i) text += " k " + std::string(length, 'v');
        return text + " }";
    };
    // The last two cases hit separate limits: 65 pairs of one-letter values are too many pairs but
    // little text, while 5 pairs of 900 letters are few pairs but too much text.
    const std::pair<std::string, const char*> cases[] = {{"x", "expecting {"},
                                                         {"{ a b", "EOF"},
                                                         {"{ a }", "without data"},
                                                         {pairs(65, 1), "Vars: MAX_SPAWN_VARS"},
                                                         {pairs(5, 900), "MAX_SPAWN_VARS_CHARS"}};
    for (const auto& [text, message] : cases) {
        engine.SetEntityText(text);
        EXPECT_THAT(G_ParseSpawnVars, ThrowsMessage<GameError>(HasSubstr(message)));
    }
}

TEST_F(Entities, MemoryPoolRoundsUpAndRunsOut) {
    const char* first = static_cast<char*>(G_Alloc(1));
    // The single byte took a whole block of 32, and this request leaves exactly one block of the
    // 786432 bytes.
    EXPECT_EQ(G_Alloc(786432 - 64), first + 32);
    EXPECT_THROW(G_Alloc(33), GameError);
    // The refused 33 bytes would have needed two blocks and took nothing, so 30 bytes still fit in
    // the last one.
    G_Alloc(30);
    EXPECT_THROW(G_Alloc(1), GameError);
}

}  // namespace
