/*
 * Sends players over a short course and checks the times, splits, events and messages that come
 * out. No player moves: a touch sets the run's clock to a chosen value and calls the point's
 * action, so run times do not depend on level time. A racer has to be set up with G_RaceInit
 * before the first touch, and the race code accepts the points only in the order of the course. No
 * frame runs after the setup, and events pile up over a test.
 */
#include "game/server/modes/race.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/entities/search.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

/// A course of a start, one checkpoint and a finish, far enough apart that nobody touches two at once.
class Race : public Arena {
protected:
    void SetUp() override {
        Play(kGameRace);
        // The level's race state is set up before the points spawn, and one frame follows so that
        // they can act on it before a test begins.
        G_RaceLevelInit();
        SpawnMap(R"({ "classname" "race_point" "target" "middle" "origin" "0 0 0" }
{ "classname" "race_point" "targetname" "middle" "target" "end" "origin" "1000 0 0" }
{ "classname" "race_point" "targetname" "end" "origin" "2000 0 0" })");
        Run(kFrameMsec);
    }

    // Finds a point by its targetname, ignoring case. The start has none, which B_TextOrEmpty
    // turns into text that can be compared.
    GameEntity& Point(const char* targetname) {
        for (GameEntity& point : G_EntitiesOfClass("race_point")) {
            if (B_SameText(B_TextOrEmpty(point.targetname), targetname)) return point;
        }
        throw std::logic_error("no such race point");
    }

    GameEntity& Racer() {
        GameEntity& player = Player(kVecZero);
        G_RaceInit(player);
        return player;
    }

    // The timer has to be written before the action is called, because the action reads the run's
    // time from it.
    void Touch(const char* targetname, GameEntity& player, int runMsec) {
        player.client->playTimer = runMsec;
        GameEntity& point = Point(targetname);
        point.touchAction(point, player);
    }

    /// A whole run whose checkpoint and finish come at the given run times.
    void RunCourse(GameEntity& player, int splitMsec, int finishMsec) {
        Touch("", player, 0);
        Touch("middle", player, splitMsec);
        Touch("end", player, finishMsec);
    }

    // The comparison adds 1 for a match and 0 otherwise. The count covers the whole test so far,
    // so a second start raises it from 1 to 2.
    int Events(EntityEvent event) const {
        int count = 0;
        for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            count += entity.state.eType == ET_EVENT_BASE + int{event};
        }
        return count;
    }

    // Takes the last match in the order of the entity walk. The result points into that entity, so
    // it has to be read before the entity is put to another use.
    const entityState& NewestEvent(EntityEvent event) const {
        const entityState* newest = nullptr;
        for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            if (entity.state.eType == ET_EVENT_BASE + int{event}) newest = &entity.state;
        }
        if (!newest) throw std::logic_error("no such event");
        return *newest;
    }
};

TEST_F(Race, ARunRecordsItsTimeAndAnnouncesAPersonalBest) {
    GameEntity& player = Racer();
    // The score in this mode is the best time in milliseconds, and this value marks a player who
    // has not finished a run.
    EXPECT_EQ(player.client->Score(), kRaceNoTime);
    EXPECT_EQ(engine.configstrings[kConfigRacePointCount], "3");

    Touch("", player, 0);
    EXPECT_TRUE(player.client->raceActive);
    EXPECT_EQ(player.client->raceNextPoint, &Point("middle"));
    EXPECT_EQ(player.client->raceFollowingPoint, &Point("end"));
    EXPECT_EQ(Events(EV_RACE_START), 1);

    Touch("middle", player, 30000);
    EXPECT_EQ(player.client->raceCheckpoint, 1);
    // The splits leave out the start, so index 0 is the first checkpoint.
    EXPECT_EQ(player.client->raceSplits[0], 30000);

    Touch("end", player, 65123);
    EXPECT_FALSE(player.client->raceActive);
    EXPECT_EQ(player.client->Score(), 65123);
    EXPECT_EQ(player.client->raceBestSplits[0], 30000);
    EXPECT_TRUE(engine.Sent(
        B_FormatTemp("^1Personal best! ^7%s^7 finished the race in in 1:05.123", player.client->playerName)));

    // A slower run is announced without the praise and keeps the best time.
    RunCourse(player, 31000, 61000);
    EXPECT_EQ(player.client->Score(), 61000);
    RunCourse(player, 31000, 69999);
    EXPECT_EQ(player.client->Score(), 61000);
    // The last time is kept apart from the best: a run of 69999 shows here while the score stays
    // at 61000.
    EXPECT_EQ(player.client->raceLastTime, 69999);
    EXPECT_TRUE(engine.Sent(B_FormatTemp("%s^7 finished the race in 1:09.999", player.client->playerName)));
}

TEST_F(Race, ACheckpointTellsHowFarTheRunIsFromTheBestSplit) {
    GameEntity& player = Racer();
    Touch("", player, 0);
    Touch("middle", player, 30000);
    const entityState& first = NewestEvent(EV_RACE_CHECKPOINT);
    EXPECT_EQ(first.clientNum, player.Number());
    // There is no best split yet in the first run, so the difference is 0 and generic1 is 0 with
    // it.
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(first.generic1, 0);
    EXPECT_EQ(first.otherEntityNum, 1);
    EXPECT_EQ(first.otherEntityNum2, Point("end").Number());
    Touch("end", player, 65000);

    Touch("", player, 0);
    Touch("middle", player, 31500);
    const entityState& second = NewestEvent(EV_RACE_CHECKPOINT);
    // 31500 now against 30000 in the best run makes 1500 behind, and generic1 is 1 because there
    // was a split to compare with.
    EXPECT_EQ(second.time, 1500);
    EXPECT_EQ(second.generic1, 1);
    Touch("end", player, 64000);
    EXPECT_EQ(NewestEvent(EV_RACE_FINISH).time, 64000);
}

TEST_F(Race, PointsOutOfOrderOrDuringTheCountdownDoNothing) {
    GameEntity& player = Racer();
    Touch("middle", player, 1000);
    Touch("end", player, 2000);
    EXPECT_EQ(player.client->Score(), kRaceNoTime);

    // A stamp in the future means that the countdown is still on.
    level.warmupStamp = level.levelTime + 5000;
    Touch("", player, 0);
    EXPECT_FALSE(player.client->raceActive);

    // Within its first second a run does not start again.
    level.warmupStamp = kWarmupOver;
    Touch("", player, 0);
    Touch("", player, 500);
    EXPECT_EQ(Events(EV_RACE_START), 1);
    // Touching the start after the first second begins the run anew, though the old one was never
    // finished: 500 ms was too early, 1500 ms is not.
    Touch("", player, 1500);
    EXPECT_EQ(Events(EV_RACE_START), 2);
}

TEST_F(Race, AnEqualTimeGoesToWhoeverSetItFirst) {
    GameEntity& first = Racer();
    GameEntity& second = Racer();
    RunCourse(first, 20000, 43210);
    RunCourse(second, 20000, 43210);
    EXPECT_EQ(first.client->Score(), 43210);
    // The later of two equal times is recorded 1 ms slower, so two racers do not tie.
    EXPECT_EQ(second.client->Score(), 43211);
}

TEST_F(Race, TheCourseIsEditedOnlyByTheLivingWithCheats) {
    GameEntity& player = Racer();
    // Cheats are checked before health, which is why the two refusals are brought about in this
    // order.
    G_RacePointCommand(player);
    EXPECT_TRUE(engine.Sent("Cheats are not enabled on this server."));

    engine.Set("sv_cheats", "1");
    G_SetHealth(player, 0);
    G_RacePointCommand(player);
    EXPECT_TRUE(engine.Sent("You must be alive to use this command."));

    G_SetHealth(player, 100);
    // The argument is understood in capitals too.
    engine.arguments = {"racepoint", "CLEAR"};
    G_RacePointCommand(player);
    EXPECT_TRUE(engine.Sent("clearing race points"));
    EXPECT_EQ(G_FirstOfClass("race_point"), nullptr);

    // Placed points chain up in the order placed.
    engine.arguments = {"racepoint"};
    G_RacePointCommand(player);
    G_RacePointCommand(player);
    EXPECT_TRUE(engine.Sent("spawning a race point"));
    // The points are named by a running number, and the target of the first leads to the second.
    EXPECT_STREQ(Point("arp0").target, "arp1");
}

}  // namespace
