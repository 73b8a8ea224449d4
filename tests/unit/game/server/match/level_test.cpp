/*
 * Runs the game through the export table that G_BindEngine returns, as the engine would. Start
 * puts the entity text in place and calls Init, RunTo moves the clock, and the Query functions are
 * asked directly. Outcomes are read from the global level, from cvars and configstrings, and from
 * what the engine recorded. Some tests skip Start and only set up players and cvars, because the
 * queries they check need no loaded map.
 */
#include <gtest/gtest.h>

#include "abi/game/configstrings.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "game/server/module/exports.h"
#include "game/shared/items/items.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

/// Drives the game through its export table.
class Level : public testing::Test {
protected:
    // The text must be set before Init, which spawns from it. World and camera come first, so a
    // test passes only the entities it is about.
    void Start(const std::string& entities) {
        engine.SetEntityText(R"({ "classname" "worldspawn" "message" "Yard" "gravity" "400" }
            { "classname" "info_player_intermission" "origin" "0 0 100" "angle" "90" } )" +
                             entities);
        game.Init(FakeEngine::kStartTime, 1, false);
    }
    // Takes milliseconds since the map began, not since the last frame.
    void RunTo(int msec) { game.RunFrame(FakeEngine::kStartTime + msec); }

    FakeEngine engine;
    // Declared after engine because members are built in order and binding needs the engine's
    // imports.
    const GameExportTable& game = G_BindEngine(engine.imports);
};

TEST_F(Level, StartsInWarmupAndRestartsIntoTheMatch) {
    engine.Set("g_log", "games.log");
    Start("");
    EXPECT_EQ(engine.Cvar("g_gameState"), "PRE_GAME");
    EXPECT_EQ(engine.Cvar("g_gravity"), "400");
    EXPECT_EQ(engine.configstrings[kConfigLevelTitle], "Yard");
    // The single "angle" key sets the yaw, the middle number.
    EXPECT_EQ(level.intermissionAngles, (Vec3{0, 90, 0}));

    // This cvar carries the news of the restart across the shutdown. The next Init reads it, goes
    // straight into the match and resets it to 0.
    engine.Set("g_restarted", "1");
    game.Shutdown(true);
    // Shutting down during the warmup writes to the log but sends no document.
    EXPECT_TRUE(engine.documents.empty());
    EXPECT_NE(engine.files["games.log"].find("  0:10.0 ShutdownGame:\n"), std::string::npos);
    Start("");
    EXPECT_EQ(engine.Cvar("g_gameState"), "IN_PROGRESS");
    EXPECT_EQ(engine.Cvar("g_restarted"), "0");
}

TEST_F(Level, AMapThatStartsCustomisedSaysSoInTheCvarAndTheConfigstring) {
    // Set before Init, so the mask has to be right from the start and not only after a later
    // change. Bit 17 alone gives 131072.
    engine.Set("g_instaGib", "1");
    Start("");
    EXPECT_EQ(engine.Cvar("g_customSettings"), std::to_string(1 << 17));
    EXPECT_EQ(engine.configstrings[kConfigCustomSettings], engine.Cvar("g_customSettings"));
}

TEST_F(Level, FiltersKeepAnEntityToItsGameTypes) {
    const struct {
        const char* keys;
        bool inFreeForAll, inTeamDeathmatch;
    } cases[] = {{R"("notfree" "1")", false, true},
                 {R"("notteam" "1")", true, false},
                 {R"("gametype" "ctf tdm")", false, true},
                 {R"("not_gametype" "TDM")", true, false},
                 {R"("gametype" "")", false, false}};
    for (const auto& test : cases) {
        for (GameType type : {kGameFreeForAll, kGameTeamDeathmatch}) {
            engine.Set("g_gametype", std::to_string(type));
            // Each pass starts the map anew, so the search can only find an entity from this pass.
            Start(std::string(R"({ "classname" "item_botroam" )") + test.keys + " }");
            EXPECT_EQ(G_FirstOfClass("item_botroam") != nullptr,
                      type == kGameFreeForAll ? test.inFreeForAll : test.inTeamDeathmatch)
                << test.keys;
        }
    }
    Start(R"({ "classname" "Func_Door" } { "origin" "1 2 3" })");
    // Neither a class without a spawn function nor an entity without a class stops the map. Each
    // prints its line, in the order of the text.
    EXPECT_TRUE(engine.Printed("Func_Door doesn't have a spawn function\nG_CallSpawn: NULL classname"));
}

TEST_F(Level, SpawnPointsAreRegisteredAndTheIntermissionLooksAtItsTarget) {
    // The camera stands at 0 0 100 and the subject at 100 0 100, straight along the x axis, so
    // looking at it gives angles of zero. No entity bears the name "nothing", so the camera keeps
    // its own angle of 90.
    const std::pair<const char*, Vec3> cameras[] = {{"subject", Vec3{0, 0, 0}}, {"nothing", Vec3{0, 90, 0}}};
    for (auto [target, angles] : cameras) {
        engine.SetEntityText(std::string(R"({ "classname" "worldspawn" }
            { "classname" "info_player_intermission" "origin" "0 0 100" "angle" "90" "target" ")") +
                             target + R"(" }
            { "classname" "info_notnull" "targetname" "subject" "origin" "100 0 100" }
            { "classname" "info_player_deathmatch" "origin" "0 0 0" }
            { "classname" "team_CTF_redspawn" "origin" "0 64 0" }
            { "classname" "team_CTF_blueplayer" "origin" "0 128 0" })");
        game.Init(FakeEngine::kStartTime, 1, false);
        EXPECT_EQ(level.intermissionAngles, angles) << target;
    }
    // The map has been started twice by now, and still only the three points of the last start are
    // listed.
    EXPECT_EQ(level.spawnPoints.size(), 3u);
    EXPECT_EQ(level.deathmatchPointCount, 1);
    EXPECT_EQ(level.teamPointCount, 2);
    const GameEntity& blueStart = *level.spawnPoints[2];
    EXPECT_EQ(blueStart.spawnPointTeam, kTeamBlue);
    // The count tells the two kinds of team point apart: 0 for team_CTF_blueplayer and 1 for
    // team_CTF_redspawn.
    EXPECT_EQ(blueStart.count, 0);
    EXPECT_EQ(level.spawnPoints[1]->count, 1);
}

TEST_F(Level, EventsLast300MsAndATimeoutStopsEveryClock) {
    Start("");
    const GameEntity& event = G_SpawnEventEntity(kVecZero, EV_JUICED);
    GameEntity& timer = G_Spawn();
    // The timer is due 301 ms after the start, one later than the last moment at which the event
    // is still alive, so both should go in the same frame.
    timer.ThinkAt(FakeEngine::kStartTime + 301, G_ReleaseEntity);

    level.timeoutStart = level.levelTime;
    level.timeoutEnd = level.levelTime + 5000;
    // The timeout covers the first 5000 ms, which count for nothing. At 5300 only 300 ms have
    // passed for the event and the timer, and at 5301 both are due.
    for (int msec : {5000, 5300}) RunTo(msec);
    EXPECT_TRUE(event.inUse && timer.inUse);
    RunTo(5301);
    EXPECT_FALSE(event.inUse || timer.inUse);
    // The start of the level moves along by the length of the timeout, so match time does not
    // include the pause.
    EXPECT_EQ(level.startTime, FakeEngine::kStartTime + 5000);
}

TEST_F(Level, VoiceStaysInsideATeamDuringTheMatch) {
    engine.Set("g_gametype", std::to_string(kGameTeamDeathmatch));
    // Players are numbered in the order they are added: 0 and 1 are red, 2 is blue.
    for (Team team : {kTeamRed, kTeamRed, kTeamBlue}) engine.AddPlayer(team);
    EXPECT_FALSE(game.QueryVoiceBlocked(0, 1));
    EXPECT_TRUE(game.QueryVoiceBlocked(0, 2));
    // There is no player 64, and the answer for such a number is to block.
    EXPECT_TRUE(game.QueryVoiceBlocked(0, 64));
    engine.Set("g_allTalk", "1");
    EXPECT_FALSE(game.QueryVoiceBlocked(0, 2));
    // Nobody hears their own voice, even when g_allTalk lifts the team rule.
    EXPECT_TRUE(game.QueryVoiceBlocked(0, 0));
}

TEST_F(Level, TheEngineLearnsWhoSeesWhomAndWhoAreEnemies) {
    engine.AddPlayer(kTeamFree, 7);
    engine.AddPlayer(kTeamFree);
    const struct {
        GameType type;
        Team viewer, player;
        const char* infected;
        // The two answers are separate: spectators see everyone yet have no enemies, and with
        // g_rrInfected on, red sees blue although they remain enemies.
        bool visible, enemies;
    } cases[] = {
        {kGameFreeForAll, kTeamFree, kTeamFree, "0", false, true},
        {kGameFreeForAll, kTeamSpectator, kTeamFree, "0", true, false},
        {kGameFreeForAll, kTeamSpectator, kTeamSpectator, "0", true, false},
        {kGameTeamDeathmatch, kTeamRed, kTeamRed, "0", true, false},
        {kGameTeamDeathmatch, kTeamRed, kTeamBlue, "0", false, true},
        {kGameRedRover, kTeamRed, kTeamBlue, "0", false, true},
        {kGameRedRover, kTeamRed, kTeamBlue, "1", true, true},
    };
    for (const auto& test : cases) {
        engine.Set("g_gametype", std::to_string(test.type));
        engine.Set("g_rrInfected", test.infected);
        // The teams are written straight into the clients, so a case can pair any two without a
        // real team change.
        gameClients[0].currentTeam = test.viewer;
        gameClients[1].currentTeam = test.player;
        EXPECT_EQ(game.QueryPlayerVisible(0, 1), test.visible) << test.type << " " << test.viewer;
        EXPECT_EQ(game.QueryEnemies(0, 1), test.enemies) << test.type << " " << test.viewer;
    }
    // A player is not their own enemy, though free for all makes enemies of everyone else.
    EXPECT_FALSE(game.QueryEnemies(0, 0));
    EXPECT_FALSE(game.QueryPlayerVisible(0, kMaxClients));

    gameClients[1].privilegeLevel = kPrivilegeAdmin;
    // Player 0 was added with a score of 7. An unused client slot and a number past the entity
    // array both give 0.
    const std::pair<int, int> scores[] = {{0, 7}, {kMaxClients - 1, 0}, {kMaxGameEntities, 0}};
    for (auto [number, score] : scores) EXPECT_EQ(game.QueryScore(number), score) << number;
    EXPECT_EQ(std::pair(game.QueryIsAdmin(0), game.QueryIsAdmin(1)), std::pair(0, 1));
}

TEST_F(Level, ObjectivesAndThawTicksAreSentAsTheModeWants) {
    GameEntity& flag = G_Spawn();
    flag.item = BG_ItemByClassname("team_CTF_redflag");
    GameEntity& quad = G_Spawn();
    quad.item = BG_ItemByClassname("item_quad");
    engine.Set("g_itemTimers", "0");
    const struct {
        GameType type;
        const char* quadHog;
        // With item timers off, the flag is sent only in capture the flag. The quad is sent in
        // free for all with g_quadHog on, but not in capture the flag with the same setting.
        bool flagSent, quadSent;
    } cases[] = {{kGameCaptureTheFlag, "1", true, false},
                 {kGameTeamDeathmatch, "0", false, false},
                 {kGameFreeForAll, "1", false, true}};
    for (const auto& test : cases) {
        engine.Set("g_gametype", std::to_string(test.type));
        engine.Set("g_quadHog", test.quadHog);
        EXPECT_EQ(game.QueryObjective(flag.Number()), test.flagSent) << test.type;
        EXPECT_EQ(game.QueryObjective(quad.Number()), test.quadSent) << test.type;
    }
    engine.Set("g_itemTimers", "1");
    EXPECT_TRUE(game.QueryObjective(quad.Number()));

    // A thaw tick is only for the thawing team's eyes.
    engine.Set("g_gametype", std::to_string(kGameFreezeTag));
    for (Team team : {kTeamRed, kTeamRed, kTeamBlue}) engine.AddPlayer(team).Entity().linked = true;
    GameEntity& tick = G_SpawnEventEntity(kVecZero, EV_THAW_TICK);
    // Player 0 is red, so the tick is shown to player 1 and hidden from player 2, who is blue.
    tick.ownerNum = 0;
    EXPECT_EQ(std::pair(game.QueryHideFromViewer(1, tick.Number()), game.QueryHideFromViewer(2, tick.Number())),
              std::pair(0, 1));
    engine.Set("g_freezeThawTick", "2");
    // With the value 2, the other team sees the tick as well.
    EXPECT_FALSE(game.QueryHideFromViewer(2, tick.Number()));
}

}  // namespace
