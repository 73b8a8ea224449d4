/*
 * Checks the documents sent about single players, their statistics and their kills and deaths,
 * together with the achievements granted along the way. A fake engine collects documents and
 * achievements in lists, which are emptied before a step that should be judged alone. Places
 * depend on G_CalculateRanks, which has to run after players and scores are set and before
 * statistics are asked for. The checks look for runs of neighbouring keys, which works because the
 * writer sorts them.
 */
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "game/server/match/ranks.h"
#include "game/server/module/extensions.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/event_documents.h"
#include "game/server/stats/match_report.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The engine is a member and so exists before the constructor's body runs, which the probe relies
// on. Each test begins with the warmup over.
class PlayerDocuments : public testing::Test {
protected:
    PlayerDocuments() {
        G_ForgetExtensions();
        G_ExtensionProbe();
        level.warmupStamp = kWarmupOver;
    }

    std::string StatsOf(const GameClient& client, bool quit = false) {
        // Emptied first, so that the one document found is the one from this call.
        engine.documents.clear();
        G_StatsPlayerStats(client, false, quit);
        EXPECT_EQ(engine.documents.size(), 1u);
        // A failed EXPECT does not end the function, so the empty list must be caught here before
        // its first element is read.
        return engine.documents.empty() ? "" : engine.documents[0].json;
    }

    FakeEngine engine;
};

TEST_F(PlayerDocuments, RanksAreDenseTiesAreFlaggedAndALeaverNeitherWinsNorLoses) {
    GameClient& first = engine.AddPlayer(kTeamFree, 10);
    const GameClient& second = engine.AddPlayer(kTeamFree, 10);
    const GameClient& third = engine.AddPlayer(kTeamFree, 5);
    // The spectator has the highest score and must not take a rank, or the two leaders would not
    // be first.
    engine.AddPlayer(kTeamSpectator, 20);
    G_CalculateRanks();

    // The list in braces needs pointers of one type, and first is not const while second is; hence
    // the as_const.
    for (const GameClient* tied : {&std::as_const(first), &second}) {
        EXPECT_THAT(StatsOf(*tied), HasSubstr(R"("LOSE":0,)"));
        EXPECT_THAT(StatsOf(*tied), HasSubstr(R"("QUIT":0,"RANK":1,"SCORE":10,"STEAM_ID":"0","TIED_RANK":1,)"));
        EXPECT_THAT(StatsOf(*tied), HasSubstr(R"("WIN":1})"));
    }
    // The scores 10, 10 and 5 give the ranks 1, 1 and 2: the place after a tie is not skipped.
    EXPECT_THAT(StatsOf(third), HasSubstr(R"("QUIT":0,"RANK":2,"SCORE":5,"STEAM_ID":"0","TIED_RANK":0,)"));
    EXPECT_THAT(StatsOf(third), HasSubstr(R"("LOSE":1,)"));
    // The same player asked about as a leaver gets rank -1 and neither a win nor a loss, although
    // the score is unchanged.
    EXPECT_THAT(StatsOf(third, true), HasSubstr(R"("QUIT":1,"RANK":-1,"SCORE":5,"STEAM_ID":"0","TIED_RANK":1,)"));
    EXPECT_THAT(StatsOf(third, true), HasSubstr(R"("LOSE":0,)"));
    // The closing quote is left off on purpose, so that keys such as TEAM_RANK are ruled out too.
    EXPECT_THAT(StatsOf(third), Not(HasSubstr("\"TEAM")));

    // A run of kills that has not ended yet is the best one.
    first.statBestStreak = 2;
    // The running streak of 3 beats the recorded best of 2, so the report takes the greater of the
    // two.
    first.statStreak = 3;
    EXPECT_THAT(StatsOf(first), HasSubstr(R"("MAX_STREAK":3,)"));

    // Index 3 is the spectator, who gets no document at all.
    engine.documents.clear();
    G_StatsPlayerStats(gameClients[3], false, false);
    EXPECT_TRUE(engine.documents.empty());
}

TEST_F(PlayerDocuments, ATeamWinsAgainstAnEmptyTeamWhateverTheScore) {
    engine.Set("g_gametype", "3");
    GameClient& red = engine.AddPlayer(kTeamRed, 1);
    red.weaponPickups[kWeaponRailgun] = 2;
    // The powerup and the holdable have different counts, 4 and 1, so that the report shows which
    // one it reads: the holdable's 1.
    red.powerupPickups[kPowerupInvulnerability] = 4;
    red.holdablePickups[kHoldableInvulnerability] = 1;
    // The average leaves out the pickup that was not timed: 6000 / (3 - 1) = 2000.
    red.megaHealth = {.untimed = 1, .pickups = 3, .timing = 6000};
    // Red stands at -5 against the 0 of a team without players, and still has to win.
    level.teamScores[kTeamRed] = -5;
    G_CalculateRanks();

    const std::string json = StatsOf(red);
    EXPECT_THAT(json, HasSubstr(R"("ITEM_TIMING":{"MEGA_HEALTH":2000},)"));
    EXPECT_THAT(json, HasSubstr(R"("RAILGUN":{"D":0,"DG":0,"DR":0,"H":0,"K":0,"P":2,"S":0,"T":0})"));
    EXPECT_THAT(json, HasSubstr(R"("INVIS":0,"INVULNERABILITY":1,"KAMIKAZE":0,"MEDKIT":0,"MEGA_HEALTH":3,)"));
    EXPECT_THAT(json, HasSubstr(R"("TEAM":1,"TEAM_JOIN_TIME":0,"TEAM_RANK":1,"TIED_RANK":0,"TIED_TEAM_RANK":0,)"));
    EXPECT_THAT(json, HasSubstr(R"("WIN":1})"));
}

TEST_F(PlayerDocuments, AccuracyOfThreeFifthsEarnsItsAchievement) {
    GameClient& client = engine.AddPlayer(kTeamFree);
    client.weaponShots[kWeaponRailgun] = 10;
    // Five hits in ten shots are one half, which is not enough yet.
    client.weaponHits[kWeaponRailgun] = 5;
    G_StatsPlayerStats(client, false, false);
    EXPECT_TRUE(engine.achievements.empty());
    // Hits and shots are added up over all weapons, so a lightning hit without a shot brings the
    // total to 6 of 10, exactly three fifths.
    client.weaponHits[kWeaponLightning] = 1;
    G_StatsPlayerStats(client, false, false);
    EXPECT_THAT(engine.achievements, testing::ElementsAre(std::pair(0, int{kAchievementAccuracy})));
}

TEST_F(PlayerDocuments, AKillEarnsTheAchievementsOfItsCircumstances) {
    using Setup = void (*)(GameClient & killer, GameClient & victim);
    // Each row changes only what makes its circumstance. The rows near a limit come in pairs, with
    // 15 rail kills earning and 14 not, and the counts already include the kill being judged.
    const struct {
        const char* circumstance;
        MeansOfDeath means;
        Setup setup;
        // Compared as a whole and in order, so an achievement too many or in another place fails
        // the row as well.
        std::vector<int> earned;
    } cases[] = {
        {"a fifteenth rail kill",
         MOD_RAILGUN,
         [](GameClient& k, GameClient&) { k.statWeaponKills[kWeaponRailgun] = 15; },
         {kAchievementRailKills}},
        {"a fourteenth rail kill",
         MOD_RAILGUN,
         [](GameClient& k, GameClient&) { k.statWeaponKills[kWeaponRailgun] = 14; },
         {}},
        {"a kill from the air",
         MOD_ROCKET,
         [](GameClient& k, GameClient&) { k.ps.groundEntityNum = kEntityNone; },
         {kAchievementKillFromAir}},
        {"a kill on the last point of health",
         MOD_ROCKET,
         [](GameClient& k, GameClient&) { k.Entity().health = 1; },
         {kAchievementKillOnLastHealth}},
        {"a bare kill of a quad carrier",
         MOD_ROCKET,
         [](GameClient&, GameClient& v) { v.ps.powerups[kPowerupQuad] = level.levelTime + 1000; },
         {kAchievementQuadKilledBare}},
        {"a quad kill of a quad carrier",
         MOD_ROCKET,
         [](GameClient& k, GameClient& v) {
             // With quad on both sides the kill is no longer a bare one, so nothing is earned.
             k.ps.powerups[kPowerupQuad] = v.ps.powerups[kPowerupQuad] = level.levelTime + 1000;
         },
         {}},
        {"a fifth gauntlet kill",
         MOD_GAUNTLET,
         [](GameClient& k, GameClient&) { k.statWeaponKills[kWeaponGauntlet] = 5; },
         {kAchievementGauntletKills}},
        {"a kill of a flyer",
         MOD_SHOTGUN,
         [](GameClient&, GameClient& v) { v.ps.powerups[kPowerupFlight] = 1; },
         {kAchievementAerialKill}},
        {"a gauntlet kill between two in the air",
         MOD_GAUNTLET,
         [](GameClient& k, GameClient& v) { k.ps.groundEntityNum = v.ps.groundEntityNum = kEntityNone; },
         {kAchievementKillFromAir, kAchievementAerialKill}},
        {"a gauntlet kill of a quad carrier",
         MOD_GAUNTLET,
         [](GameClient&, GameClient& v) { v.ps.powerups[kPowerupQuad] = level.levelTime + 1000; },
         {kAchievementQuadKilledBare, kAchievementQuadGauntleted}},
        {"a rocket into the air",
         MOD_ROCKET,
         [](GameClient&, GameClient& v) { v.ps.groundEntityNum = kEntityNone; },
         {kAchievementAirRocket}},
        {"a rail on the last point of health",
         MOD_RAILGUN,
         [](GameClient&, GameClient& v) { v.statLastHealth = 1; },
         {kAchievementRailOnLastHealth}},
    };
    GameClient& killer = engine.AddPlayer(kTeamFree);
    GameClient& victim = engine.AddPlayer(kTeamFree);
    // The check is handed entities and has to reach the clients through them, so the link is made
    // here.
    killer.Entity().client = &killer;
    victim.Entity().client = &victim;
    for (const auto& test : cases) {
        for (GameClient* client : {&killer, &victim}) {
            // The same two players serve all rows, so whatever an earlier row set must be wiped
            // before the next setup runs.
            client->Clear<MatchStatistics>();
            // A cleared state has ground entity number 0, which is not kEntityNone, so both count
            // as standing on the ground unless the row says otherwise.
            client->ps = {};
            client->Entity().health = 100;
        }
        test.setup(killer, victim);
        engine.achievements.clear();
        G_CheckKillAchievements(victim.Entity(), killer.Entity(), test.means);
        std::vector<int> earned;
        for (const auto& [client, achievement] : engine.achievements) {
            // Everything earned goes to the killer, even where the circumstance lies with the
            // victim.
            EXPECT_EQ(client, killer.Number()) << test.circumstance;
            earned.push_back(achievement);
        }
        EXPECT_EQ(earned, test.earned) << test.circumstance;
    }
}

TEST_F(PlayerDocuments, KillsAreToldFromBothSides) {
    GameEntity& alice = engine.AddPlayer(kTeamFree).Entity();
    engine.accounts[0] = 7;
    alice.client->accountNumber = 7;
    GameEntity& bob = engine.AddPlayer(kTeamFree).Entity();
    bob.client->accountNumber = 8;
    // The document must show this 30 as the victim's health, the value noted in the statistics
    // rather than the entity's current one.
    bob.client->statLastHealth = 30;
    bob.client->ps.powerups[kPowerupQuad] = level.levelTime + 1000;

    G_StatsPlayerKill(bob, alice, MOD_ROCKET);
    ASSERT_EQ(engine.documents.size(), 2u);
    EXPECT_EQ(engine.documents[0].type, "PLAYER_KILL");
    EXPECT_EQ(engine.documents[1].type, "PLAYER_DEATH");
    // Killer and victim each get a document of their own type, but the text inside is the same.
    EXPECT_EQ(engine.documents[0].json, engine.documents[1].json);
    const std::string& json = engine.documents[0].json;
    // Outside team and round play these fields are still present, as null, so a reader can count
    // on the keys.
    EXPECT_THAT(json, HasSubstr(R"("MOD":"ROCKET","OTHER_TEAM_ALIVE":null,"OTHER_TEAM_DEAD":null,"ROUND":null,)"
                                R"("SUICIDE":false,"TEAMKILL":false,"TEAM_ALIVE":null,)"));
    EXPECT_THAT(json, HasSubstr(R"("HEALTH":30,"HOLDABLE":null,"NAME":"Player1","POSITION":{"X":0.0,"Y":0.0,"Z":0.0},)"
                                R"("POWERUPS":["QUAD"],)"));
    EXPECT_THAT(json, HasSubstr(R"("WEAPON":"ROCKET"})"));

    engine.documents.clear();
    // The world is no player, so there is a death but no kill to tell. The killer is null, and a
    // fall does not count as suicide.
    G_StatsPlayerKill(bob, gameEntities[kEntityWorld], MOD_FALLING);
    ASSERT_EQ(engine.documents.size(), 1u);
    EXPECT_EQ(engine.documents[0].type, "PLAYER_DEATH");
    EXPECT_THAT(engine.documents[0].json, HasSubstr(R"({"KILLER":null,)"));
    EXPECT_THAT(engine.documents[0].json, HasSubstr(R"("SUICIDE":false,)"));

    engine.documents.clear();
    G_StatsPlayerKill(alice, alice, MOD_ROCKET_SPLASH);
    // A suicide is told as a kill and as a death, since killer and victim are both players here,
    // if the same one. It must not be taken for a team kill.
    ASSERT_EQ(engine.documents.size(), 2u);
    EXPECT_THAT(engine.documents[0].json, HasSubstr(R"("SUICIDE":true,"TEAMKILL":false,)"));
}

}  // namespace
