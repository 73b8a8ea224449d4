/*
 * Plays short matches of clan arena, attack and defend, red rover, domination and freeze tag on
 * small generated maps, and checks the scores, sounds, messages and states that come out. The
 * fixtures build on one another: Rounds makes the map, adds fighters and steps frames, and the
 * domination and freeze tag fixtures reuse that with helpers of their own. A test sets its cvars
 * first, then opens the map, then adds players, and then moves the round or runs frames. Tests and
 * game share the globals level, gameClients and engine, so a test writes to level and to entities
 * directly to reach a situation quickly.
 */
#include "game/server/modes/rounds.h"

#include "base/text/format.h"
#include "game/server/clients/corpses.h"
#include "game/server/entities/search.h"
#include "game/server/match/ranks.h"

#include "game/server/modes/domination.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/modes/round_machine.h"
#include "game/server/modes/teams.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

/// A map with room for everybody to respawn, and a round machine driven frame by frame.
class Rounds : public Arena {
protected:
    // Lays out twenty spawn spots, four of each of the five classes, 500 units apart: x runs from
    // 0 to 1500 and y from 0 to 2000. The extra entities go ahead of the spots in the map text.
    void Open(GameType type, const std::string& extraEntities = "") {
        Play(type);
        std::string map = extraEntities + "\n";
        float y = 0;
        for (const char* spot : {"info_player_deathmatch", "team_CTF_redspawn", "team_CTF_bluespawn",
                                 "team_CTF_redplayer", "team_CTF_blueplayer"}) {
            for (const float x : {0, 500, 1000, 1500}) {
                // %g writes a whole number without a fraction, so 500.0f reaches the map text as
                // 500.
                map += B_FormatTemp("{ \"classname\" \"%s\" \"origin\" \"%g %g 0\" }\n", spot, x, y);
            }
            y += 500;
        }
        SpawnMap(map);
        G_CreateCorpseRing();
    }

    // The x position is 300 times level.maxClients at the moment of the call, with y at 0, so
    // fighters stand apart as long as that number grows between calls. A health of 0 makes a
    // fighter who counts as beaten from the start.
    GameEntity& Fighter(Team team, int health = 100) {
        return Player({static_cast<float>(300 * level.maxClients), 0, 0}, health, team);
    }

    // Time moves on first, and the round machine then judges the new time. The domination and
    // freeze tag helpers call Run without this second step.
    void RunFrame() {
        Run(kFrameMsec);
        G_RoundFrame();
    }

    /// Runs frames until the state is reached, for a minute at most.
    void RunUntil(RoundState state) {
        // At 25 ms a frame the limit is 2400 * 25 = 60000 ms. If the state already holds, no frame
        // runs at all, so a wait for the next occurrence of a state needs another state waited for
        // in between. The assertion ends this helper alone; the calling test goes on with the
        // failure recorded.
        for (int frame = 0; frame < 2400 && level.roundState != state; ++frame) RunFrame();
        ASSERT_EQ(level.roundState, state);
    }

    /// The parameter of the last team sound, or -1.
    static int LastTeamSound() {
        // The last sound is the last one in the order of the entity walk, which begins behind the
        // client slots; no time is compared. The -1 stays when no team sound is found, which lets
        // a test check for silence.
        int sound = -1;
        for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            // An event entity carries its event number in eType on top of ET_EVENT_BASE, so the
            // base has to be added before comparing.
            if (entity.state.eType == ET_EVENT_BASE + int{EV_GLOBAL_TEAM_SOUND}) sound = entity.state.eventParm;
        }
        return sound;
    }

    // Changes the player's state alone and runs no damage or death code. A test in which the round
    // code must hear of the death calls G_RoundPlayerDied itself afterwards.
    static void Kill(GameEntity& player) {
        player.health = 0;
        player.client->ps.pm_type = kPlayerDead;
    }
};

// One clan arena round: who stands on both sides, which tie-breaks are on, and what its end must
// bring. The cases fill the fields by position, so their order matters.
struct RoundOutcome {
    std::vector<int> red, blue;  ///< The health of each player left standing.
    // Turned into g_roundDrawLivingCount and g_roundDrawHealthCount. With both on, the number of
    // players decides first and total health settles equal numbers.
    bool byHeads, byHealth;
    // kTeamFree stands for a draw.
    Team winner;
    const char* print;  ///< Null when nothing is printed.
    TeamSound sound;
};

class ClanArenaOutcome : public Rounds, public testing::WithParamInterface<RoundOutcome> {};

TEST_P(ClanArenaOutcome, GoesToTheTeamLeftStandingOrTheStronger) {
    const RoundOutcome& c = GetParam();
    engine.Set("g_roundDrawLivingCount", c.byHeads ? "1" : "0");
    engine.Set("g_roundDrawHealthCount", c.byHealth ? "1" : "0");
    Open(kGameClanArena);
    for (const int health : c.red) Fighter(kTeamRed, health);
    for (const int health : c.blue) Fighter(kTeamBlue, health);
    // Both states are set directly with no frame in between, so the end of the round counts
    // exactly the health given to the fighters above.
    G_RoundSetState(kRoundInProgress);
    G_RoundSetState(kRoundOver);

    EXPECT_EQ(level.lastRoundWinner, c.winner);
    // A won round is worth one point and a draw none, whichever side the point goes to.
    EXPECT_EQ(level.teamScores[kTeamRed] + level.teamScores[kTeamBlue], c.winner == kTeamFree ? 0 : 1);
    // In a draw the message must be missing altogether, so the part common to both teams' messages
    // is searched for.
    EXPECT_EQ(c.print != nullptr, engine.Sent("WINS the round"));
    if (c.print) {
        EXPECT_TRUE(engine.Sent(c.print)) << c.print;
    }
    EXPECT_EQ(LastTeamSound(), c.sound);
    EXPECT_EQ(level.nextRoundState, kRoundCountdown);
}

// In order: three players beat two; one against one, 80 hp beats 40; equal in both, a draw; an
// empty side loses to the one with 60 hp left; with heads not counted, 100 + 100 = 200 hp beats
// 150; with neither counted, two against one is still a draw. The texts hold colour codes, so
// "^180^7 hp" is 80 in colour 1 and "^4150^7 hp" is 150 in colour 4.
INSTANTIATE_TEST_SUITE_P(
    Rounds, ClanArenaOutcome,
    testing::Values(RoundOutcome{{100, 100, 100},
                                 {100, 100},
                                 true,
                                 true,
                                 kTeamRed,
                                 "^1RED TEAM^3 WINS the round!^7 (3 players remaining)",
                                 kTeamSoundRedWinsRound},
                    RoundOutcome{{80},
                                 {40},
                                 true,
                                 true,
                                 kTeamRed,
                                 "^1RED TEAM^3 WINS the round!^7 (^180^7 hp vs ^440^7 hp)",
                                 kTeamSoundRedWinsRound},
                    RoundOutcome{{50}, {50}, true, true, kTeamFree, nullptr, kTeamSoundRoundDraw},
                    RoundOutcome{{},
                                 {60},
                                 true,
                                 true,
                                 kTeamBlue,
                                 "^4BLUE TEAM^3 WINS the round!^7 (60 hp remaining)",
                                 kTeamSoundBlueWinsRound},
                    RoundOutcome{
                        {100, 100}, {150}, false, true, kTeamRed, "(^1200^7 hp vs ^4150^7 hp)", kTeamSoundRedWinsRound},
                    RoundOutcome{{100, 100}, {150}, false, false, kTeamFree, nullptr, kTeamSoundRoundDraw}));

TEST_F(Rounds, RoundMedalsGoForMoreThanHalfTheShotsAndForAWinUnhurt) {
    // One hit in two shots is exactly half and earns no accuracy medal, while 51 in 100 does. No
    // shots at all earn none either, and a single point of damage costs the perfect medal even
    // when every shot hit.
    const struct {
        int shots, hits, damageTaken;
        bool accuracy, perfect;
    } cases[] = {{2, 1, 0, false, true}, {100, 51, 0, true, true}, {0, 0, 10, false, false}, {3, 3, 1, true, false}};
    Open(kGameClanArena);
    std::vector<GameEntity*> winners;
    for (size_t i = 0; i < std::size(cases); ++i) winners.push_back(&Fighter(kTeamRed));
    // With no health the loser leaves blue without anybody standing, so red must win and all four
    // cases can share one round.
    GameEntity& loser = Fighter(kTeamBlue, 0);
    G_RoundSetState(kRoundInProgress);
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameClient& client = *winners[i]->client;
        // The counters are raised once the round is in progress, and on top of what they held, so
        // these numbers are what this round added.
        client.shotsFired += cases[i].shots;
        client.accuracyHits += cases[i].hits;
        client.statDamageTaken += cases[i].damageTaken;
    }
    loser.client->ps.pm_type = kPlayerDead;
    G_RoundSetState(kRoundOver);
    // The medals depend on winning, so there is no point in checking them if red did not win.
    ASSERT_EQ(level.lastRoundWinner, kTeamRed);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(winners[i]->client->medalCounts[kMedalAccuracy], cases[i].accuracy) << i;
        EXPECT_EQ(winners[i]->client->medalCounts[kMedalPerfect], cases[i].perfect) << i;
    }
    // The loser's damage counter was never raised, yet there is no perfect medal, because staying
    // unhurt counts only together with a win.
    EXPECT_EQ(loser.client->medalCounts[kMedalPerfect], 0);
}

TEST_F(Rounds, WithoutACountdownTheRoundStartsInTheCallThatBeganIt) {
    engine.Set("g_roundWarmupDelay", "0");
    Open(kGameClanArena);
    Fighter(kTeamRed);
    Fighter(kTeamBlue);
    G_RoundInit();
    // No frame has run since G_RoundInit, so the countdown state was passed through inside that
    // call.
    EXPECT_EQ(level.roundState, kRoundInProgress);
    // Zero means that no change of state is waiting.
    EXPECT_EQ(level.nextRoundStateTime, 0);
    // The status is a string of backslash-separated keys and values: the time is the present level
    // time, as the round starts right now, and the round number is 1.
    EXPECT_EQ(engine.configstrings[kConfigRoundStatus], B_FormatTemp("\\time\\%d\\round\\1", level.levelTime));
}

TEST_F(Rounds, AttackAndDefendTurnsAlternateAndTheMatchEndsOnlyAfterBlue) {
    engine.Set("scorelimit", "3");
    Open(kGameAttackDefend);
    Fighter(kTeamRed);
    GameEntity& defender = Fighter(kTeamBlue);
    G_RoundInit();
    EXPECT_EQ(level.roundState, kRoundCountdown);
    // Players are held still through the countdown and released when the round goes into progress,
    // which is checked a few lines on.
    EXPECT_EQ(defender.client->ps.pm_type, kPlayerFrozen);
    RunUntil(kRoundInProgress);
    EXPECT_EQ(G_AdAttackingTeam(), kTeamRed);
    EXPECT_EQ(defender.client->ps.pm_type, kPlayerNormal);

    // Red captures with the defenders all alive.
    level.teamScores[kTeamRed] = 1;
    // The capture is staged by this flag and the score above, as no player touches a flag here.
    // The round code finds it in a following frame and ends the turn.
    level.adFlagCaptured = true;
    RunUntil(kRoundOver);
    EXPECT_EQ(level.lastRoundWinner, kTeamRed);
    EXPECT_EQ(LastTeamSound(), kTeamSoundRedWinsRound);
    // The list holds a value for each turn played, so far red's 1. The -2 comes right after the
    // played turns and -1 fills the place behind it.
    EXPECT_TRUE(engine.Sent("scores_ad 1 -2 -1"));
    // adTurn is 1 once red's turn is over and returns to 0 after blue's, so two turns make a pair.
    EXPECT_EQ(level.adTurn, 1);
    EXPECT_EQ(level.nextRoundState, kRoundCountdown);

    // Blue wins its turn by elimination and gains the bonus.
    RunUntil(kRoundInProgress);
    EXPECT_EQ(G_AdAttackingTeam(), kTeamBlue);
    for (GameEntity& player : G_ClientEntities()) {
        if (player.client->currentTeam == kTeamRed) Kill(player);
    }
    RunUntil(kRoundOver);
    EXPECT_EQ(level.teamScores[kTeamBlue], 2);
    // Blue's 2 has joined red's 1, and the -2 has moved one place on.
    EXPECT_TRUE(engine.Sent("scores_ad 1 2 -2 -1"));
    // Behind the -1 places stand the two team scores, 1 for red and 2 for blue.
    EXPECT_TRUE(engine.Sent(" -1 1 2"));
    EXPECT_EQ(level.adTurn, 0);
    EXPECT_EQ(level.roundNumber, 1);
    EXPECT_EQ(level.nextRoundState, kRoundCountdown);

    // Red reaches the limit, which counts only once blue has had its turn as well.
    RunUntil(kRoundInProgress);
    level.adFlagCaptured = true;
    level.teamScores[kTeamRed] = 3;
    RunUntil(kRoundOver);
    // Red stands at the limit of 3, but the pair of turns is only half played, so another
    // countdown follows instead of the end.
    EXPECT_EQ(level.nextRoundState, kRoundCountdown);
    RunUntil(kRoundInProgress);
    // Ends blue's turn without raising blue's score, so red is still the team that stands at the
    // limit when the match is decided.
    level.adFlagCaptured = true;
    RunUntil(kRoundMatchOver);
    EXPECT_TRUE(engine.Sent("Red hit the scorelimit."));
}

TEST_F(Rounds, TheInfectionSpreadsFromPatientZeroToTheLastSurvivor) {
    // The times are in seconds: without an infection the disease spreads after 2, with a warning
    // when 1 is left. There is no countdown, so the round gets going at once.
    for (const auto& [name, value] : {std::pair{"g_rrInfected", "1"},
                                      {"g_roundWarmupDelay", "0"},
                                      {"g_rrInfectedSpreadTime", "2"},
                                      {"g_rrInfectedSpreadWarningTime", "1"},
                                      {"g_rrInfectedSurvivorScoreMethod", "2"}}) {
        engine.Set(name, value);
    }
    Open(kGameRedRover);
    // Everybody starts on blue; one of the four is turned into patient zero, which leaves the
    // three survivors counted below.
    for (int count = 0; count < 4; ++count) Fighter(kTeamBlue);
    G_CalculateRanks();
    G_RoundInit();
    RunUntil(kRoundInProgress);
    // The slot is used as an index on the next line, so a bad one has to stop the test here.
    ASSERT_TRUE(G_IsClientSlot(level.rrPatientZero));
    EXPECT_EQ(gameClients[level.rrPatientZero].currentTeam, kTeamRed);
    EXPECT_EQ(G_TeamHeadcount(kIgnoreNobody, kTeamBlue), 3);
    // Somebody who joins while the round is running is put with the infected.
    EXPECT_EQ(G_RrJoinTeam(7), kTeamRed);

    // A survivor who dies joins the infected, and every other survivor is paid.
    GameClient* victim = nullptr;
    // The loop does not stop at the first match, so the victim is the last survivor in client
    // order.
    for (GameClient& client : G_PlayingClients()) {
        if (client.currentTeam == kTeamBlue) victim = &client;
    }
    Kill(victim->Entity());
    G_RoundPlayerDied(victim->Entity());
    EXPECT_EQ(victim->currentTeam, kTeamRed);
    // A death counts as an infection and restarts the spread timer, so the two seconds below run
    // from this moment.
    EXPECT_EQ(level.rrLastInfectionTime, level.levelTime);
    EXPECT_TRUE(engine.Sent("Survival Bonus! +1"));
    EXPECT_EQ(G_TeamHeadcount(kIgnoreNobody, kTeamBlue), 2);

    // Two seconds without an infection take one more survivor, after a warning in the singular.
    for (int frame = 0; frame < 200 && G_TeamHeadcount(kIgnoreNobody, kTeamBlue) == 2; ++frame) RunFrame();
    // The loop has 200 frames, or 5 seconds, and stops at the first change in the count. A drop
    // from 2 to 1 therefore shows that the spread takes one survivor at a time.
    EXPECT_EQ(G_TeamHeadcount(kIgnoreNobody, kTeamBlue), 1);
    EXPECT_TRUE(engine.Sent("Infection spreads in 1 second!"));
    EXPECT_FALSE(engine.Sent("1 seconds"));

    // The last one to die is the round's survivor.
    for (GameClient& client : G_PlayingClients()) {
        if (client.currentTeam == kTeamBlue) victim = &client;
    }
    Kill(victim->Entity());
    G_RoundPlayerDied(victim->Entity());
    EXPECT_EQ(level.rrLastSurvivor, victim->Number());
    RunUntil(kRoundOver);
    // The winners are written as client numbers, each followed by a space, hence the space at the
    // end for a single winner.
    EXPECT_EQ(engine.configstrings[kConfigRoundWinners], B_FormatTemp("%d ", victim->Number()));
    // Red rover passes through team preparation, whereas clan arena and attack and defend go
    // straight to the countdown: everybody is infected by now and the teams must be dealt again.
    EXPECT_EQ(level.nextRoundState, kRoundTeamPreparation);

    // The last survivor starts the next round as the only infected.
    const int survivor = level.rrLastSurvivor;
    RunUntil(kRoundInProgress);
    EXPECT_EQ(gameClients[survivor].currentTeam, kTeamRed);
    // All four ended the last round on red, so a count of one shows that the other three were
    // moved back to blue.
    EXPECT_EQ(G_TeamHeadcount(kIgnoreNobody, kTeamRed), 1);
}

/// A point of the given value and owner, with a radius of 100.
class Domination : public Rounds {
protected:
    // The point's health is its control value: below zero it leans to red, above zero to blue, and
    // 1000 either way is full. Its owner is kept apart from that in modelindex2, so a value of 0
    // can still have an owner.
    GameEntity& Point(int value, Team owner) {
        Open(kGameDomination, R"({ "classname" "team_dom_point" "origin" "0 0 0" "count" "100" })");
        GameEntity& point = *G_FirstOfClass("team_dom_point");
        // This frame has to pass before the value and owner are written, or it would already act
        // on them.
        Run(kFrameMsec);
        point.health = value;
        point.state.modelindex2 = owner;
        return point;
    }

    /// At 25 ms a frame, one player moves the value by 5, two by 7.
    void RunPoint(int frames) { Run(frames * kFrameMsec); }
};

TEST_F(Domination, AContestedPointRunsDownToNobodys) {
    engine.Set("g_domNeutralFlag", "1");
    GameEntity& point = Point(-700, kTeamRed);
    Player({-50, 0, 0}, 100, kTeamRed);
    Player({50, 0, 0}, 100, kTeamBlue);
    // The two players together move the value by 7 a frame although they are opponents: -700 + 99
    // * 7 = -7. One frame more reaches 0.
    RunPoint(99);
    EXPECT_EQ(point.health, -7);
    EXPECT_EQ(point.state.modelindex2, kTeamRed);
    EXPECT_EQ(point.state.weapon, 2);
    RunPoint(1);
    EXPECT_EQ(point.health, 0);
    EXPECT_EQ(point.state.modelindex2, kTeamFree);
    // Losing the point to nobody is announced with the same sound as a capture.
    EXPECT_EQ(LastTeamSound(), kTeamSoundPointCaptured);
}

TEST_F(Domination, WithoutContentionOpposedPushesCancel) {
    GameEntity& point = Point(-700, kTeamRed);
    Player({-50, 0, 0}, 100, kTeamRed);
    Player({50, 0, 0}, 100, kTeamBlue);
    // The neutral flag is not set here, so the push of 5 by one side is taken back by the 5 of the
    // other, and the value stays put over 100 frames.
    RunPoint(100);
    EXPECT_EQ(point.health, -700);
    EXPECT_EQ(point.state.modelindex2, kTeamRed);
}

TEST_F(Domination, ADrainedPointChangesHandsWholeAndCreditsEveryTaker) {
    GameEntity& point = Point(-700, kTeamRed);
    GameEntity& capturer = Player({50, 0, 0}, 100, kTeamBlue);
    GameEntity& helper = Player({-50, 0, 0}, 100, kTeamBlue);
    Player({1000, 0, 0}, 100, kTeamRed);  // Red has somebody, so it does not forfeit.
    // Two takers move 7 a frame, so 100 frames bring -700 to exactly 0. Red still owns the point
    // then; the change of hands takes the next frame.
    RunPoint(100);
    EXPECT_EQ(point.health, 0);
    EXPECT_EQ(point.state.modelindex2, kTeamRed);
    RunPoint(1);
    // The value jumps to full for the new owner and does not climb from 0.
    EXPECT_EQ(point.health, 1000);
    EXPECT_EQ(point.state.modelindex2, kTeamBlue);
    // One taker gets the capture with 25 points and the other an assist with 15.
    EXPECT_EQ(capturer.client->Score(), 25);
    EXPECT_EQ(capturer.client->statCaptures, 1);
    EXPECT_EQ(helper.client->Score(), 15);
    EXPECT_EQ(helper.client->statAssists, 1);
}

TEST_F(Domination, EachIntervalPaysTheOwnersAndAnnouncesOnlyANewLeader) {
    GameEntity& point = Point(1000, kTeamBlue);
    Fighter(kTeamRed);  // Neither side forfeits.
    Fighter(kTeamBlue);
    level.teamScores[kTeamRed] = 10;
    level.teamScores[kTeamBlue] = 9;
    // 5000 ms at 25 ms a frame are 200 frames.
    constexpr int kIntervalFrames = 5000 / kFrameMsec;
    RunPoint(kIntervalFrames);
    // One owned point pays one team point an interval. That makes it 10 to 10, and drawing level
    // is not a lead, so no sound follows; the next interval makes it 11 to 10.
    EXPECT_EQ(level.teamScores[kTeamBlue], 10);
    EXPECT_EQ(LastTeamSound(), -1);
    RunPoint(kIntervalFrames);
    EXPECT_EQ(level.teamScores[kTeamBlue], 11);
    EXPECT_EQ(LastTeamSound(), kTeamSoundBlueTookLead);
    EXPECT_EQ(level.teamScores[kTeamRed], 10);
    EXPECT_EQ(point.state.modelindex2, kTeamBlue);
}

TEST_F(Domination, HoldingThreePointsForHalfAMinuteIsAnAchievement) {
    std::string points;
    // The points lie at y 3000, well away from the fighters at y 0, so nobody pushes on them
    // during the test.
    for (const int x : {0, 1000, 2000}) {
        points += B_FormatTemp("{ \"classname\" \"team_dom_point\" \"origin\" \"%d 3000 0\" \"count\" \"100\" }\n", x);
    }
    Open(kGameDomination, points);
    GameEntity& holder = Fighter(kTeamRed);
    GameEntity& other = Fighter(kTeamBlue);
    Run(kFrameMsec);
    // The list can have empty places, so they are skipped. Ownership is written directly to save
    // the time of capturing.
    for (GameEntity* point : level.domPoints) {
        if (point) point->state.modelindex2 = kTeamRed;
    }
    constexpr int kIntervalMsec = 5000;
    // Five intervals make 25 seconds, one interval short of the half minute, so nothing may be
    // awarded yet.
    Run(5 * kIntervalMsec);
    EXPECT_EQ(holder.client->domHoldSeconds, 25);
    EXPECT_TRUE(engine.achievements.empty());
    Run(kIntervalMsec);
    EXPECT_EQ(holder.client->domHoldSeconds, 30);
    EXPECT_EQ(other.client->domHoldSeconds, 0);
    EXPECT_THAT(engine.achievements, testing::ElementsAre(std::pair(holder.Number(), int{kAchievementDominationHold})));
    // Three points over six intervals pay 3 * 6 = 18.
    EXPECT_EQ(level.teamScores[kTeamRed], 18);
}

TEST_F(Domination, APlayerRespawnsNearAnOwnedPointOnlyWhenItHasTwoClearSpots) {
    std::string map;
    // Puts a point at y 3000 and its spawn spots in a row at y 3200, 200 units apart. With x 0 and
    // two spots these stand at x 200 and 400. A spot belongs to the point whose target equals its
    // targetname.
    const auto addPoint = [&](int x, const char* target, int spots) {
        map += B_FormatTemp(R"({ "classname" "team_dom_point" "origin" "%d 3000 0" "count" "100" "target" "%s" })"
                            "\n",
                            x, target);
        for (int i = 1; i <= spots; ++i) {
            map += B_FormatTemp(R"({ "classname" "info_player_deathmatch" "targetname" "%s" "origin" "%d 3200 0" })"
                                "\n",
                                target, x + 200 * i);
        }
    };
    addPoint(0, "HILL", 2);
    addPoint(2000, "lone", 1);
    Open(kGameDomination, map);
    GameEntity& player = Fighter(kTeamRed);
    Run(kFrameMsec);
    EXPECT_FALSE(G_DomSelectSpawn(player)) << "nothing owned";
    // domPoints follows the order in the map: 0 is the point with two spots, 1 the one with a
    // single spot.
    level.domPoints[1]->state.modelindex2 = kTeamRed;
    EXPECT_FALSE(G_DomSelectSpawn(player)) << "a single spot";
    level.domPoints[0]->state.modelindex2 = kTeamRed;
    // Taking the second point from red leaves the first as red's only one, so the place found
    // below can come from nowhere else.
    level.domPoints[1]->state.modelindex2 = kTeamBlue;
    const std::optional<SpawnPlace> place = G_DomSelectSpawn(player);
    ASSERT_TRUE(place);
    // Compared without regard to case, since the map spells the name in capitals.
    EXPECT_STRCASEEQ(place->spot->targetname, "hill");
    // The player is put 9 units above the spot.
    EXPECT_EQ(place->origin, place->spot->state.origin + kVecUp * 9);
}

/// With and without the neutral flag.
class DominationDefence : public Domination, public testing::WithParamInterface<bool> {};

TEST_P(DominationDefence, ADefenderOnAPointDrainedToTheMiddleWinsItsHoldBack) {
    engine.Set("g_domNeutralFlag", GetParam() ? "1" : "0");
    GameEntity& point = Point(-700, kTeamRed);
    GameEntity& attacker = Player({50, 0, 0}, 100, kTeamBlue);
    // One attacker moves 5 a frame, so 140 frames end exactly on 0 while red still owns the point.
    // What happens in the next frame is the subject of the test, so the attacker is gone and a
    // defender in place before it runs.
    RunPoint(140);
    ASSERT_EQ(point.health, 0);
    ASSERT_EQ(point.state.modelindex2, kTeamRed);
    Kill(attacker);
    GameEntity& defender = Player({-50, 0, 0}, 100, kTeamRed);
    RunPoint(1);
    EXPECT_EQ(point.health, -5);
    EXPECT_EQ(point.state.modelindex2, kTeamRed);
    EXPECT_EQ(LastTeamSound(), -1);
    // With the frame above this makes 200 frames of 5 each, from 0 to the full -1000.
    RunPoint(199);
    EXPECT_EQ(point.health, -1000);
    EXPECT_EQ(point.state.modelindex2, kTeamRed);
    // Red never lost the point, so winning its value back is not a capture and pays nothing.
    EXPECT_EQ(defender.client->statCaptures, 0);
    EXPECT_EQ(defender.client->Score(), 0);
    EXPECT_EQ(attacker.client->statCaptures, 0);
}

INSTANTIATE_TEST_SUITE_P(NeutralFlag, DominationDefence, testing::Bool());

/// A red player frozen at the origin, with two team-mates who can come and go.
class FreezeTag : public Rounds {
protected:
    // The round is put in progress by hand, with no countdown to wait for. The frozen player gets
    // no health, the frozen movement type and the full thaw time before G_FreezePlayer is called.
    // The tests count on that time being 2000 ms.
    void SetUp() override {
        Open(kGameFreezeTag);
        frozen = &Player(kVecZero, 0, kTeamRed);
        first = &Player(kFar, 100, kTeamRed);
        second = &Player(kFar, 100, kTeamRed);
        level.roundState = kRoundInProgress;
        frozen->client->ps.pm_type = kPlayerFrozen;
        frozen->client->thawRemaining = g_freezeThawTime.integer;
        G_FreezePlayer(*frozen, MOD_ROCKET);
    }

    // The position is held in the player state and in the entity, and the world links the entity
    // by it. All three are brought up to date, since a search by area would otherwise still find
    // the player at the old place.
    static void MoveTo(GameEntity& player, Vec3 origin) {
        player.client->ps.origin = origin;
        G_PlaceEntityAt(player, origin);
        G_SysWorldLink(player);
    }

    // Steps in whole frames, so a time that is no multiple of 25 ms is rounded up. It stops as
    // soon as the body is thawed, and with that the thaw code is not called again for a free
    // player.
    void Thaw(int msec) {
        for (int elapsed = 0; elapsed < msec && G_IsFrozen(*frozen); elapsed += kFrameMsec) {
            Run(kFrameMsec);
            G_ThawThink(*frozen, kFrameMsec);
        }
    }

    // Out of reach of the body at the origin: a thaw runs back while the helper stands here.
    static constexpr Vec3 kFar = {1000, 0, 0};
    GameEntity* frozen;
    GameEntity* first;
    GameEntity* second;
};

TEST_F(FreezeTag, WhoBeganTheThawKeepsTheCreditWhileNear) {
    // Both helpers will stand 50 units from the body, so distance cannot decide who gets the
    // credit.
    MoveTo(*second, {50, 0, 0});
    Thaw(1000);
    EXPECT_EQ(frozen->client->thawRemaining, 1000);
    // The first player comes first in the search, but the thaw is the second's.
    MoveTo(*first, {-50, 0, 0});
    Thaw(1000);
    EXPECT_FALSE(G_IsFrozen(*frozen));
    EXPECT_EQ(frozen->client->ps.pm_type, kPlayerNormal);
    EXPECT_EQ(second->client->Score(), 2);
    EXPECT_EQ(second->client->statAssists, 1);
    EXPECT_EQ(first->client->Score(), 0);
}

TEST_F(FreezeTag, AThawerFrozenBesideTheBodyLeavesTheCreditToWhoeverGoesOn) {
    MoveTo(*second, {50, 0, 0});
    Thaw(1000);
    ASSERT_EQ(frozen->client->thawRemaining, 1000);
    // The same steps as for the first body: health and movement type come before the call that
    // freezes.
    second->health = 0;
    second->client->ps.pm_type = kPlayerFrozen;
    G_FreezePlayer(*second, MOD_ROCKET);
    MoveTo(*first, {-50, 0, 0});
    // The second's progress is not lost when he is frozen: the 1000 ms left are enough for the
    // first to finish.
    Thaw(1000);
    EXPECT_FALSE(G_IsFrozen(*frozen));
    EXPECT_EQ(first->client->Score(), 2);
    EXPECT_EQ(first->client->statAssists, 1);
    EXPECT_EQ(second->client->Score(), 0);
    EXPECT_EQ(second->client->statAssists, 0);
}

TEST_F(FreezeTag, AThawLeftAloneRunsBackAndWhoeverEndsItIsCredited) {
    MoveTo(*second, {50, 0, 0});
    Thaw(1000);
    MoveTo(*second, kFar);
    // The thaw runs back as fast as it went on, so 500 ms away turn 1000 left into 1500.
    Thaw(500);
    EXPECT_EQ(frozen->client->thawRemaining, 1500);
    MoveTo(*first, {-50, 0, 0});
    // 59 frames take 1475 of the 1500 ms, which leaves the body frozen by a single frame; the 25
    // ms below are that frame.
    Thaw(1475);
    EXPECT_TRUE(G_IsFrozen(*frozen));
    Thaw(25);
    EXPECT_FALSE(G_IsFrozen(*frozen));
    EXPECT_EQ(first->client->Score(), 2);
    EXPECT_EQ(second->client->Score(), 0);
}

// Minutes are not carried into hours: 3723004 ms are 62 minutes, 3 seconds and 4 ms. Seconds are
// padded to two digits and milliseconds to three, while minutes are not padded.
TEST(ClockText, ShowsMinutesSecondsAndMilliseconds) {
    for (const auto& [msec, text] :
         {std::pair{61000, "1:01.000"}, {59999, "0:59.999"}, {65123, "1:05.123"}, {3723004, "62:03.004"}}) {
        EXPECT_STREQ(G_ClockText(msec), text);
    }
}

}  // namespace
