/*
 * Runs a whole client game against a fake engine and checks what its frames draw, print, play and
 * send. A test arranges cvars, configstrings, key bindings and the player, starts the game, runs
 * console or server commands, and steps time forward. Results are read from engine.record, which
 * gathers output until it is cleared, and from the globals cg and cgs, which some tests also write
 * directly. A check that something is absent therefore needs the record cleared before the action
 * it is about. Whatever the start itself should see has to be set before engine.Start().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/client/commands/server_settings.h"
#include "game/client/hud/commands/commands.h"
#include "game/client/hud/text/bitmap_font.h"
#include "game/client/state/state.h"
#include "game/shared/team_tasks.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

/// A client game that has started, with a way to run a console command and see what it sent.
class HudFrame : public testing::Test {
protected:
    explicit HudFrame(GameType gameType = kGameFreeForAll) : engine(gameType) {}

    // Also checks that the client game took the command as its own: a line it leaves to the engine
    // fails here, with the line as the message.
    void Run(const std::string& line) { EXPECT_TRUE(engine.RunConsoleCommand(line)) << line; }
    /// The client commands sent since the record was last cleared.
    std::vector<std::string> Sent() const { return engine.record.clientCommands; }
    // Clears the record before the step, so the result holds the output of this step alone. The
    // reference is to the live record, so the next clear empties what the caller sees.
    const FakeClientEngine::Record& StepAndRecord(int milliseconds = FakeClientEngine::kSnapshotInterval) {
        engine.record = {};
        engine.Step(milliseconds);
        return engine.record;
    }
    /// A server that has just started counts its time from nearly nothing.
    void StartOnAFreshServer() {
        // Shorter than the request intervals tested below. A "last sent" or "last seen" time left
        // at zero would look only 300 ms old, and so recent, at this point.
        constexpr int kFreshServerTime = 300;
        engine.time = kFreshServerTime;
        engine.Start();
        engine.record = {};
    }
    // Compares the height exactly, without a tolerance, and ignores x. Expected heights should be
    // values that a float holds exactly, such as 83 + 24 = 107.
    bool WroteAt(const std::string& text, float y) const {
        return std::ranges::any_of(engine.record.texts, [&](const auto& t) { return t.text == text && t.y == y; });
    }

    FakeClientEngine engine;
};

/// The same frame in another game type.
template <GameType kGameType>
class HudFrameIn : public HudFrame {
protected:
    // TEST_F creates its fixture without arguments, so the game type has to come in as a template
    // argument.
    HudFrameIn() : HudFrame(kGameType) {}
};

TEST_F(HudFrame, ConsoleCommandsMatchInAnyCaseAndLeaveOthersToTheEngine) {
    engine.Start();
    const std::string before = engine.Cvar("cg_viewsize");
    Run("SIZEDOWN");
    EXPECT_EQ(engine.Cvar("cg_viewsize"), std::to_string(std::stoi(before) - 10));
    EXPECT_FALSE(engine.RunConsoleCommand("dance"));

    // Only three characters of the value are read.
    cg.crosshairClient = 1;
    // Stamps the sighting with the current time, so that client 1 counts as being under the
    // crosshair now; "tcmd" then puts that number in front of the value.
    cg.crosshairClientTime = cg.time;
    Run("tcmd 12345");
    EXPECT_EQ(engine.record.consoleText, "gc 1 123");

    // With developer off the command is still taken, as Run() checks, but it leaves the orbit cvar
    // as it was.
    engine.SetCvar("developer", "0");
    const std::string orbit = engine.Cvar("cg_cameraOrbit");
    Run("startOrbit");
    EXPECT_EQ(engine.Cvar("cg_cameraOrbit"), orbit);
}

TEST_F(HudFrame, ScoresAreAskedForAtMostEveryTwoSeconds) {
    engine.Start();
    // One full press and release, giving the number of score requests it sent. The release leaves
    // the key up for the next call.
    const auto press = [&] {
        engine.record = {};
        Run("+scores");
        Run("-scores");
        return std::ranges::count(Sent(), "score");
    };
    EXPECT_EQ(press(), 1);
    engine.Step(1500);
    EXPECT_EQ(press(), 0);
    // The refused press must not restart the clock: this one comes 2500 ms after the request that
    // was sent, but only 1000 ms after the refused one.
    engine.Step(1000);
    EXPECT_EQ(press(), 1);
}

TEST_F(HudFrame, TheFirstScoresAndStatisticsRequestsOfAFreshServerAreSent) {
    StartOnAFreshServer();
    Run("+scores");
    // Sent in the same moment as the score request, which shows that the two kinds of request do
    // not hold each other back.
    Run("+acc");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"score", "acc"}));
}

TEST_F(HudFrame, OnAFreshServerNobodyIsUnderTheCrosshairBeforeAnyoneWasSeenThere) {
    StartOnAFreshServer();
    Run("tell_target hello");
    Run("tcmd 5");
    // The streamed part is evaluated only when the check fails, which is when there is a first
    // command to show.
    EXPECT_TRUE(Sent().empty()) << Sent().front();
    EXPECT_EQ(engine.record.consoleText, "");
}

TEST_F(HudFrame, AccuracyAndPlayerStatisticsShareOneRequestClock) {
    engine.Start();
    Run("+acc");
    engine.Step(500);
    Run("+pstats");
    EXPECT_EQ(Sent(), std::vector<std::string>{"acc"});
    EXPECT_TRUE(CG_AccuracyPanelShown());
    // While the key is held the frame repeats the request itself.
    Run("-acc");
    // 500 + 501 = 1001 ms after "acc" was sent, just over a second, so the request held back above
    // now goes out. The key was released first, or a request repeated by the frame would have
    // restarted the clock.
    engine.Step(501);
    engine.record = {};
    Run("+pstats");
    EXPECT_EQ(Sent(), std::vector<std::string>{"pstats"});

    // A free spectator has no figures of their own; one who follows someone has theirs.
    engine.player.pm_type = kPlayerSpectator;
    engine.Step(1500);
    EXPECT_FALSE(CG_AccuracyPanelShown());
    engine.record = {};
    Run("-acc");
    Run("+acc");
    EXPECT_TRUE(Sent().empty());
    // The player type stays spectator; the following flag alone makes the figures available.
    engine.player.pm_flags |= kMoveFollowing;
    engine.Step();
    Run("+acc");
    EXPECT_TRUE(CG_AccuracyPanelShown());
    EXPECT_EQ(Sent(), std::vector<std::string>{"acc"});
}

TEST_F(HudFrame, WeaponCommandsSelectOnlyWhatThePlayerOwns) {
    engine.Start();
    ASSERT_EQ(cg.selectedWeapon, kWeaponMachineGun);
    Run("weapnext");
    EXPECT_EQ(cg.selectedWeapon, kWeaponMachineGun);  // The gauntlet is never reached by cycling.

    // Adds a loaded rocket launcher and an empty shotgun. With cg_switchToEmpty at 0 the shotgun
    // is owned but may not be selected.
    engine.player.stats[kStatWeapons] |= WeaponBit(kWeaponRocketLauncher) | WeaponBit(kWeaponShotgun);
    engine.player.ammo[kWeaponRocketLauncher] = 5;
    engine.player.ammo[kWeaponShotgun] = 0;
    engine.SetCvar("cg_switchToEmpty", "0");
    engine.Step();
    // 15 is past the last weapon, "abc" is no number, and 3 is the empty shotgun. All three are
    // still taken as commands, since Run() expects that, but the selection stays.
    for (const char* ignored : {"weapon 15", "weapon abc", "weapon 3"}) {
        Run(ignored);

        EXPECT_EQ(cg.selectedWeapon, kWeaponMachineGun) << ignored;
    }
    Run("weapon +5");
    EXPECT_EQ(cg.selectedWeapon, kWeaponRocketLauncher);
    engine.Step();
    // Goes back to the weapon held before the last change, here from the rocket launcher to the
    // machine gun.
    Run("weapon togg");
    EXPECT_EQ(cg.selectedWeapon, kWeaponMachineGun);
    Run("weapprev");
    EXPECT_EQ(cg.selectedWeapon, kWeaponRocketLauncher);  // Down from the machine gun, the empty shotgun is passed.
    // Now that empty weapons are allowed, the same "weapon 3" that was ignored above selects the
    // shotgun.
    engine.SetCvar("cg_switchToEmpty", "1");
    engine.Step();
    Run("weapon 3");
    EXPECT_EQ(cg.selectedWeapon, kWeaponShotgun);
}

TEST_F(HudFrame, TheFirstPreferredWeaponThatIsOwnedIsTakenAtSpawn) {
    // Short names and numbers may be mixed; 7 is the railgun. The order of the list decides, not
    // the order of the weapon numbers.
    engine.SetCvar("cg_preferredStartingWeapons", "rl 7 sg");
    engine.Start();
    const auto spawnWith = [&](int weapons) {
        // Assigned rather than added, so weapons from an earlier call do not carry over. The
        // raised spawn count below is what makes the step a new spawn.
        engine.player.stats[kStatWeapons] = WeaponBit(kWeaponGauntlet) | WeaponBit(kWeaponMachineGun) | weapons;
        ++engine.player.persistant[kPersistSpawnCount];
        engine.Step();
        return cg.selectedWeapon;
    };
    EXPECT_EQ(spawnWith(WeaponBit(kWeaponShotgun) | WeaponBit(kWeaponRocketLauncher)), kWeaponRocketLauncher);
    // The rocket launcher is missing, so the second entry wins although the shotgun is owned too.
    EXPECT_EQ(spawnWith(WeaponBit(kWeaponShotgun) | WeaponBit(kWeaponRailgun)), kWeaponRailgun);
    EXPECT_EQ(spawnWith(WeaponBit(kWeaponShotgun)), kWeaponShotgun);
    // Nothing on the list is owned, which leaves the machine gun.
    EXPECT_EQ(spawnWith(0), kWeaponMachineGun);
}

TEST_F(HudFrame, AVoteLineCountsDownAndNoComplaintIsOfferedOutsideTeamGames) {
    engine.Start();
    engine.SetConfigstring(kConfigVoteText, "map bastion");
    // Started 35 seconds ago, the vote has run out. Its line stays up and shows 0s instead of
    // going negative.
    engine.SetConfigstring(kConfigVoteTime, std::to_string(engine.time - 35000));
    engine.bindings = {{'y', "vote yes"}, {'n', "vote no"}};
    StepAndRecord();
    EXPECT_TRUE(engine.Wrote("VOTE(0s):map bastion Yes(y):0 No(n):0"));
    EXPECT_TRUE(engine.Wrote("or press ESC then click Vote"));
    // In this game type the complaint is dropped, and the vote line keeps its place.
    engine.SendServerCommand("complaint 1");
    StepAndRecord();
    EXPECT_FALSE(engine.Wrote("File complaint"));
    EXPECT_TRUE(engine.Wrote("VOTE("));
}

using TeamHudFrame = HudFrameIn<kGameCaptureTheFlag>;

TEST_F(TeamHudFrame, ComplaintAnswersStayTenSecondsAndPromptsFifteen) {
    engine.bindings = {{'y', "vote yes"}, {'n', "vote no"}};
    engine.Start();
    // A negative number is an answer to an earlier complaint, while a client number, such as 1 for
    // Bob below, is a prompt to file one.
    engine.SendServerCommand("complaint -2");
    // The left side of && runs first, so the step has filled the record by the time Wrote()
    // searches it.
    EXPECT_TRUE(StepAndRecord().texts.size() > 0 && engine.Wrote("Your complaint has been dismissed."));
    StepAndRecord(9900);
    EXPECT_TRUE(engine.Wrote("Your complaint has been dismissed."));
    // 9900 + 200 = 10100 ms after the answer was first seen, just past its ten seconds.
    StepAndRecord(200);
    EXPECT_FALSE(engine.Wrote("Your complaint has been dismissed."));

    engine.SendServerCommand("complaint 1");
    StepAndRecord();
    EXPECT_TRUE(engine.Wrote("File complaint against Bob for team-killing?"));
    EXPECT_TRUE(engine.Wrote("Press 'y' for Yes, or 'n' for No (15s)"));
    StepAndRecord(5000);
    EXPECT_TRUE(engine.Wrote("Press 'y' for Yes, or 'n' for No (10s)"));
    // 5000 + 10000 = 15000 ms after the prompt was first seen, so its time is used up.
    StepAndRecord(10000);
    EXPECT_FALSE(engine.Wrote("File complaint"));
}

TEST_F(TeamHudFrame, EveryoneComesAfterTheLastTeamMember) {
    engine.Start();
    cg.teamMembers.clear();
    cg.teamMembers.push_back(0);
    cg.teamMembers.push_back(2);
    // This cvar holds a place in cg.teamMembers, not a client number. With two members, places 0
    // and 1 are clients 0 and 2, and place 2, the list's size, means "Everyone". Going back from 0
    // wraps to 2, and going on from 2 wraps to 0.
    engine.SetCvar("cg_currentSelectedPlayer", "0");
    engine.Step();
    Run("prevTeamMember");
    EXPECT_EQ(engine.Cvar("cg_selectedPlayerName"), "Everyone");
    EXPECT_EQ(engine.Cvar("cg_currentSelectedPlayer"), "2");
    Run("nextTeamMember");
    EXPECT_EQ(engine.Cvar("cg_currentSelectedPlayer"), "0");
    EXPECT_EQ(engine.Cvar("cg_selectedPlayerName"), "Ann");
}

/// Four steps from the first order pass the flag orders that make no sense at the moment.
std::string OrderAfterFourSteps(int enemyFlagStatus) {
    // A new engine for each call, so one test can compare two flag states without the first choice
    // affecting the second.
    FakeClientEngine engine(kGameCaptureTheFlag);
    engine.Start();
    engine.SetCvar("cg_currentSelectedPlayer", "1");  // "Everyone": nobody is listed.
    engine.Step();
    cgs.clients[0].leader = true;
    // The player's own flag is at home, so an order to fetch it is passed over. The other flag's
    // status is what the caller varies: 0 is at home, 1 is taken.
    cgs.flagStatus[kFlagSlotRed] = 0;
    cgs.flagStatus[kFlagSlotBlue] = enemyFlagStatus;
    for (int step = 0; step < 4; ++step) engine.RunConsoleCommand("nextOrder");
    engine.record = {};
    engine.Step(2000);
    EXPECT_EQ(engine.record.consoleText, "");  // Not before the player has stopped choosing.
    // 3100 ms after the last choice in all, so the order goes out somewhere between 2000 and 3100
    // ms.
    engine.Step(1100);
    return engine.record.consoleText;
}

TEST_F(TeamHudFrame, AnOrderIsAnsweredAndItsTaskTakenOnlyInTime) {
    engine.Start();
    const auto answer = [&](const char* command) {
        engine.record = {};
        Run(command);
        return engine.record.consoleText;
    };
    // The deadline is a moment in game time, not a duration. Confirming before it tells leader 3
    // yes and sends the task to the server, kTaskDefense as "teamtask 2".
    cg.receivedOrder = {.deadline = cg.time + 5000, .task = kTaskDefense, .leader = 3};
    EXPECT_EQ(answer("confirmOrder"), "cmd vtell 3 yes\n+button5; wait; -button5");
    EXPECT_EQ(Sent(), std::vector<std::string>{"teamtask 2\n"});
    EXPECT_EQ(answer("confirmOrder"), "cmd vtell 3 yes\n+button5; wait; -button5");
    EXPECT_TRUE(Sent().empty());  // Once answered, the order is spent.

    // Opens the same order again so that it can be refused. A refusal answers the leader and
    // clears the deadline, but sends no task.
    cg.receivedOrder.deadline = cg.time + 5000;
    EXPECT_EQ(answer("denyOrder"), "cmd vtell 3 no\n+button6; wait; -button6");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(cg.receivedOrder.deadline, 0);

    // In a flag game the attacker goes for the flag.
    EXPECT_EQ(answer("taskOffense"), "cmd vsay_team ongetflag\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{"teamtask 1\n"});
    EXPECT_EQ(answer("taskEscort"), "cmd vsay_team onfollowcarrier\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{"teamtask 6\n"});
}

TEST_F(TeamHudFrame, AnOrderStartsAfreshFromATaskThatIsNoOrder) {
    engine.Start();
    cgs.clients[0].leader = true;
    cg.teamMembers.clear();
    cg.teamMembers.push_back(0);
    cg.teamMembers.push_back(2);
    // Numbers below, at and above those of the orders. Stepping on from any of them has to land on
    // the first order, offense.
    for (const int task : {-5, 0, 7, 40}) {
        cgs.clients[2].task = task;
        // Back to place 0 in each round, so that "nextTeamMember" reaches place 1, client 2, every
        // time.
        engine.SetCvar("cg_currentSelectedPlayer", "0");
        engine.Step();
        Run("nextTeamMember");
        Run("nextOrder");
        engine.record = {};
        engine.Step(3100);
        EXPECT_EQ(engine.record.consoleText, "cmd vtell 2 offense\n+button7; wait; -button7") << task;
    }
}

TEST(TeamOrders, SkipFetchingAHomeFlagAndEscortingNobody) {
    // With the enemy flag taken there is a carrier, and the fourth step lands on escorting. With
    // it at home that order is passed over too, and the fourth step lands on camping.
    EXPECT_EQ(OrderAfterFourSteps(1), "cmd vsay_team followflagcarrier\n");
    EXPECT_EQ(OrderAfterFourSteps(0), "cmd vsay_team camp\n");
}

using DuelHudFrame = HudFrameIn<kGameDuel>;

TEST_F(DuelHudFrame, WarmupSaysWhatTheMatchWaitsFor) {
    // A third player is one too many for a duel, so the warmup waits for someone to leave.
    engine.SetClient(2, "Cat", kTeamFree);
    engine.SetConfigstring(kConfigWarmup, "\\time\\-1");
    engine.Start();
    StepAndRecord();
    EXPECT_TRUE(engine.Wrote("The match will begin when"));
    EXPECT_TRUE(engine.Wrote("fewer players are in the match."));
}

TEST_F(HudFrame, WarmupCountsTheSecondsLeftToReady) {
    engine.SetConfigstring(kConfigWarmup, "\\time\\-1");
    engine.bindings = {{'r', "readyup"}};
    engine.Start();
    // At most 2525 ms are left when the line is drawn, and it reads 3: the part second is not cut
    // off.
    engine.SetConfigstring(kConfigReadyDeadline, std::to_string(engine.time + 2525));
    StepAndRecord();
    EXPECT_TRUE(engine.Wrote("Players must ready"));
    EXPECT_TRUE(engine.Wrote("within 3 seconds."));
    EXPECT_TRUE(engine.Wrote("Press r to ready yourself"));
}

using TeamDeathmatchFrame = HudFrameIn<kGameTeamDeathmatch>;

TEST_F(TeamDeathmatchFrame, WarmupNamesTheTeamThatIsShort) {
    engine.SetClient(2, "Cat", kTeamBlue);
    // Two players a side are required. Red is one short, while Blue, with Cat on it, is not named.
    engine.SetConfigstring(kConfigServerInfo, "\\mapname\\flat\\sv_maxclients\\8\\g_gametype\\3\\g_teamSizeMin\\2");
    engine.SetConfigstring(kConfigWarmup, "\\time\\-1");
    engine.Start();
    StepAndRecord();
    EXPECT_TRUE(engine.Wrote("Waiting for 1 more player"));
    // Wrote() also matches part of a text, so the check above would accept "players" as well; this
    // one makes sure of the singular.
    EXPECT_FALSE(engine.Wrote("Waiting for 1 more players"));
    EXPECT_TRUE(engine.Wrote("to join the Red Team."));
}

TEST_F(HudFrame, CentrePrintsSitLowerDuringTheCountdown) {
    engine.Start();
    // At 640 x 480 a scale of 0.4 is 24 pixels tall: the line is raised by 0.4 x 16 units, then lowered by its height.
    engine.SendServerCommand("cp \"Get ready\"");
    StepAndRecord();
    EXPECT_TRUE(WroteAt("Get ready", 83 + 24));
    // A countdown that starts while the print shows puts its title where the print was: the print moves below it.
    engine.SetConfigstring(kConfigWarmup, "\\time\\-1");
    StepAndRecord();
    EXPECT_TRUE(WroteAt("Get ready", 137 + 24));
    engine.SendServerCommand("cp \"Get set\"");
    StepAndRecord();
    EXPECT_TRUE(WroteAt("Get set", 137 + 24));
    // This kind keeps the upper place even while the warmup is on, and goes to the console too.
    engine.SendServerCommand("pcp \"Listen\"");
    StepAndRecord();
    EXPECT_TRUE(WroteAt("Listen", 83 + 24));
    EXPECT_TRUE(engine.Printed("Listen"));
}

TEST_F(HudFrame, APauseCountsDownToItsEndButNotItsLastSecond) {
    engine.Start();
    engine.SetConfigstring(kConfigPauseStart, std::to_string(engine.time));
    StepAndRecord();
    EXPECT_TRUE(engine.Wrote("Match Paused"));
    EXPECT_TRUE(engine.Heard("sound/world/klaxon1.ogg"));
    // Unlike the warmup's ready time, about 3.5 seconds show as 3 here. The ^5 and ^7 around the
    // number are colour codes.
    engine.SetConfigstring(kConfigPauseEnd, std::to_string(engine.time + 3525));
    StepAndRecord();
    EXPECT_TRUE(engine.Wrote("Match resuming in ^53^7 seconds"));
    EXPECT_FALSE(engine.Heard("klaxon"));  // Once a pause.
    // With about half a second left neither pause text is drawn.
    engine.SetConfigstring(kConfigPauseEnd, std::to_string(engine.time + 525));
    StepAndRecord();
    EXPECT_FALSE(engine.Wrote("Match resuming in"));
    EXPECT_FALSE(engine.Wrote("Match Paused"));
}

TEST(TimeLimitWarnings, AreForThoseWhoWereThereBeforeTheMoment) {
    // Each call plays a match of its own with a limit of two minutes, whose one-minute warning is
    // due 60000 ms after the level start. Up to 80 steps of 100 ms cover 8 seconds: from 58000 ms
    // they cross that moment, from 90000 ms it is already 30 seconds past.
    const auto heardOneMinute = [](int sinceLevelStart) {
        FakeClientEngine engine;
        engine.SetConfigstring(kConfigServerInfo, "\\mapname\\flat\\sv_maxclients\\8\\timelimit\\2");
        engine.SetConfigstring(kConfigLevelStartTime, std::to_string(engine.time - sinceLevelStart));
        engine.Start();
        bool heard = false;
        for (int step = 0; step < 80 && !heard; ++step) {
            engine.record = {};
            engine.Step(100);
            heard = engine.Heard("1_minute");
        }
        return heard;
    };
    EXPECT_TRUE(heardOneMinute(58000));
    EXPECT_FALSE(heardOneMinute(90000));  // Joined 30 seconds before the limit.
}

class FontFile : public testing::Test {
protected:
    void SetUp() override {
        // The images only have to exist, so one character will do as content. A name that is not
        // listed, such as gfx/none.tga, counts as missing.
        for (const char* image : {"gfx/a.tga", "gfx/b.tga", "gfx/c.tga", "gfx/d.tga", "gfx/e.tga"}) {
            engine.files[image] = "-";
        }
        engine.Start();
    }

    // Starts from a zeroed font and an empty record, so that the image count and the messages come
    // from this load alone.
    BitmapFont Load(const std::string& text) {
        engine.files["font.cfg"] = text;
        engine.record = {};
        BitmapFont font{};
        CG_LoadFont(font, "font.cfg");
        return font;
    }

    FakeClientEngine engine;
};

TEST_F(FontFile, GlyphsMayBeNamedByCharacterOrNumber) {
    // The images are listed with the larger threshold first and must end up sorted, 0 before 24.
    // For "A" the cell is at 16, 32 in a 256 x 128 image: the glyph starts at 16 + 2 = 18 and ends
    // at 18 + 10 = 28, the cell ends at 16 + 16 = 32, and its bottom is 32 + 32 = 64. Advances are
    // fractions of the cell width of 16, such as (10 + 3) / 16.
    const BitmapFont font = Load("img gfx/b.tga 24\nimg gfx/a.tga 0\nfnt 256 128 16 32\n"
                                 "\"A\" 16 32 2 10 1 3\n66 16 32 2 10 1 3\n");
    ASSERT_EQ(font.imageCount, 2);
    EXPECT_EQ(font.images[0].threshold, 0);
    EXPECT_EQ(engine.NameOf(font.images[1].shader), "gfx/b.tga");
    EXPECT_TRUE(engine.Printed("Font 'font.cfg' loaded with 2 chars and 2 images\n"));
    const BitmapGlyph& a = font.glyphs['A'];
    EXPECT_FLOAT_EQ(a.s0, 18.0f / 256);
    EXPECT_FLOAT_EQ(a.s1, 28.0f / 256);
    EXPECT_FLOAT_EQ(a.t1, 64.0f / 128);
    EXPECT_FLOAT_EQ(a.cellS1, 32.0f / 256);
    EXPECT_FLOAT_EQ(a.preAdvance, 1.0f / 16);
    EXPECT_FLOAT_EQ(a.advance, 13.0f / 16);
    // 66 is the code of 'B', and its line has the same numbers, so the two glyphs must agree byte
    // for byte.
    EXPECT_EQ(std::memcmp(&a, &font.glyphs['B'], sizeof a), 0);
}

TEST_F(FontFile, AnImageLineWithoutAThresholdKeepsTheLineAfterIt) {
    // The parser must stop at the line's end: if it took the next word as the threshold, "fnt"
    // would be lost.
    const BitmapFont font = Load("img gfx/a.tga\nfnt 64 64 8 8\n65 0 0 0 8 0 0\n");
    ASSERT_EQ(font.imageCount, 1);
    EXPECT_EQ(font.images[0].threshold, 0);
    EXPECT_TRUE(engine.Printed("Font 'font.cfg' loaded with 1 chars and 1 images\n"));
}

TEST_F(FontFile, AFifthImageIsIgnoredAndBadFilesLoadNothing) {
    const BitmapFont five = Load("img gfx/a.tga 0\nimg gfx/b.tga 1\nimg gfx/c.tga 2\nimg gfx/d.tga 3\n"
                                 "img gfx/e.tga 4\nfnt 64 64 8 8\n");
    EXPECT_TRUE(engine.Printed("CG_LoadFont: too many font images, ignoring.\n"));
    EXPECT_EQ(five.imageCount, 4);

    struct Case {
        const char* text;
        const char* message;
    };
    // Each file breaks off at a later stage than the one before: no image line, an image that is
    // missing, no "fnt" line, a zero width, a "fnt" line one number short, a character past 255,
    // and a glyph line without its last number.
    const Case kCases[] = {
        {"fnt 64 64 8 8\n", "CG_LoadFont: no font images specified in font.cfg.\n"},
        {"img gfx/none.tga 0\n", "CG_LoadFont: font image 'gfx/none.tga' doesn't exist.\n"},
        {"img gfx/a.tga 0\n", "^1CG_LoadFont: parse error.\n"},
        {"img gfx/a.tga 0\nfnt 0 64 8 8\n", "CG_LoadFont: error reading image width.\n"},
        {"img gfx/a.tga 0\nfnt 64 64 8\n", "CG_LoadFont: error reading char height.\n"},
        {"img gfx/a.tga 0\nfnt 64 64 8 8\n256 0 0 0 8 0 0\n", "^1CG_LoadFont: bad char index 256.\n"},
        {"img gfx/a.tga 0\nfnt 64 64 8 8\n65 0 0 0 8 0\n", "^1CG_LoadFont: error reading space2.\n"},
    };
    for (const Case& c : kCases) {
        // Even where the image line itself was good, a failed load has to leave the font without
        // images.
        EXPECT_EQ(Load(c.text).imageCount, 0) << c.text;
        EXPECT_TRUE(engine.Printed(c.message)) << c.text << " printed " << engine.record.printed;
    }
}

}  // namespace
