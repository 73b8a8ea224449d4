/*
 * Calls G_RewardKill, or G_CountRampage for gibs, on one pair of players and checks what is left
 * on them: score, medals, achievements, award flags and counters. The same two players serve for
 * each kill of a test, with no respawn between. Counts and times therefore carry over from one
 * kill to the next, so the tests that run through cases first reset what they are about to check.
 * No frames run here, so time stands still unless a test moves level.levelTime itself.
 */
#include "game/server/combat/rewards.h"

#include <algorithm>
#include <optional>

#include "base/text/text.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/stats_state.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

/// An attacker and its victim 500 units apart, over a floor whose top is at height 0, after the first frag.
class Rewards : public Arena {
protected:
    void SetUp() override {
        // The midair cases need ground to measure the victim's height from, and this block is all
        // there is under it.
        engine.world.blocks.push_back({.bounds = {{-2000, -2000, -100}, {2000, 2000, 0}}});
        Play(kGameFreeForAll);
        // A name here means that the first frag is gone. Left empty, the first kill of a test
        // would add kMedalFirstFrag, which the medal table expects to stay at 0.
        B_strncpyz(level.firstFragName, "somebody");
    }

    // As members, both players are made before SetUp runs, so they already exist when Play sets
    // the game type.
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& victim = Player({0, 0, 0});

    // The one killed comes first and the killer second, so swapping the two turns a kill into a
    // death for the attacker.
    void Kill(GameEntity& killed, GameEntity& killer, MeansOfDeath means) { G_RewardKill(killed, killer, means); }

    // The engine keeps a list of player number and achievement pairs. A grant stays in it until a
    // test clears the list, so a test with several cases must clear it before each.
    bool Granted(const GameEntity& player, Achievement achievement) const {
        return std::ranges::count(engine.achievements, std::pair(player.Number(), int{achievement})) != 0;
    }

    /// The medals of the award events so far, with the count that each announced.
    std::vector<std::pair<int, int>> Awards() const {
        std::vector<std::pair<int, int>> awards;
        for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            // An event entity has the event's number added to ET_EVENT_BASE as its type. For an
            // award, generic1 holds the medal and modelindex2 the count.
            if (entity.state.eType == ET_EVENT_BASE + int{EV_AWARD})
                awards.emplace_back(entity.state.generic1, entity.state.modelindex2);
        }
        return awards;
    }
};

// With g_quadHog at 1 a free-for-all kill scores if either of the two holds the quad. At 2 even
// the attacker's own quad earns nothing, and in team deathmatch the setting does not matter.
TEST_F(Rewards, UnderQuadHogOnlyAKillWithTheQuadScores) {
    const struct {
        GameType type;
        const char* quadHog;
        bool attackerHasQuad, victimHasQuad;
        int score;
    } cases[] = {
        {kGameFreeForAll, "0", false, false, 1}, {kGameFreeForAll, "1", false, false, 0},
        {kGameFreeForAll, "1", true, false, 1},  {kGameFreeForAll, "1", false, true, 1},
        {kGameFreeForAll, "2", true, false, 0},  {kGameTeamDeathmatch, "1", false, false, 1},
    };
    for (const auto& c : cases) {
        Play(c.type);
        engine.Set("g_quadHog", c.quadHog);
        // The score adds up over kills, so it starts from 0 for each case and the expected value
        // is that of one kill.
        attacker.client->ps.persistant[kPersistScore] = 0;
        attacker.client->currentTeam = kTeamRed;
        // Opposite sides make the team deathmatch case a kill of an enemy.
        victim.client->currentTeam = kTeamBlue;
        attacker.client->ps.powerups[kPowerupQuad] = c.attackerHasQuad ? kPowerupForever : 0;
        victim.client->ps.powerups[kPowerupQuad] = c.victimHasQuad ? kPowerupForever : 0;
        Kill(victim, attacker, MOD_ROCKET);
        EXPECT_EQ(attacker.client->Score(), c.score)
            << c.type << " g_quadHog " << c.quadHog << " " << c.attackerHasQuad << c.victimHasQuad;
    }
}

// A combo needs a rail kill whose previous hit came from the same attacker with another weapon
// less than 1500 ms before: 1499 earns it, 1500 does not. Midair needs a direct rocket or nail and
// a dry victim well off the floor, with 97 units enough and 95 too few. Each case checks all the
// medals, so an extra one fails as well as a missing one.
TEST_F(Rewards, MedalsGoByHowAndWhereTheVictimDied) {
    constexpr int kNow = FakeEngine::kStartTime;
    const struct {
        const char* name;
        MeansOfDeath means;
        MeansOfDeath openingHit;  ///< The victim's hit before the fatal one.
        int openedBy;             ///< 0 the attacker, 1 somebody else.
        int openedMsecBefore;
        float height;  ///< Of the victim's origin over the floor; 0 on it.
        LiquidLevel liquid;
        std::optional<Medal> medal;
    } cases[] = {
        {"rail after the same attacker's rocket", MOD_RAILGUN, MOD_ROCKET, 0, 1499, 0, kLiquidDry, kMedalComboKill},
        {"rail after a rocket too long ago", MOD_RAILGUN, MOD_ROCKET, 0, 1500, 0, kLiquidDry, std::nullopt},
        {"rail after rail", MOD_RAILGUN, MOD_RAILGUN, 0, 100, 0, kLiquidDry, std::nullopt},
        {"rail after another's rocket", MOD_RAILGUN, MOD_ROCKET, 1, 100, 0, kLiquidDry, std::nullopt},
        {"rail after a fall", MOD_RAILGUN, MOD_FALLING, 0, 100, 0, kLiquidDry, std::nullopt},
        {"headshot after a plasma", MOD_RAILGUN_HEADSHOT, MOD_PLASMA, 0, 100, 0, kLiquidDry, kMedalComboKill},
        {"rocket high in the air", MOD_ROCKET, MOD_UNKNOWN, 1, 0, 97, kLiquidDry, kMedalMidair},
        {"nail high in the air", MOD_NAIL, MOD_UNKNOWN, 1, 0, 200, kLiquidDry, kMedalMidair},
        {"rocket just over the floor", MOD_ROCKET, MOD_UNKNOWN, 1, 0, 95, kLiquidDry, std::nullopt},
        {"rocket splash high in the air", MOD_ROCKET_SPLASH, MOD_UNKNOWN, 1, 0, 200, kLiquidDry, std::nullopt},
        {"rocket high in water", MOD_ROCKET, MOD_UNKNOWN, 1, 0, 200, kLiquidWaist, std::nullopt},
        {"rail high in the air", MOD_RAILGUN, MOD_UNKNOWN, 1, 0, 200, kLiquidDry, std::nullopt},
        {"telefrag", MOD_TELEFRAG, MOD_UNKNOWN, 1, 0, 0, kLiquidDry, kMedalPerforated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases expect the same medal with a count of 1, so the counts must start from 0
        // each time. The clearing comes before the hits are filled in, so that it cannot wipe
        // them.
        victim.client->Clear<ClientCombatRecord>();
        attacker.client->Clear<ClientCombatRecord>();
        victim.client->prevHurtMod = c.openingHit;
        // The world stands for somebody else, since its number is not the attacker's.
        victim.client->prevHurtBy = c.openedBy == 0 ? attacker.Number() : kEntityWorld;
        victim.client->prevHurtTime = kNow - c.openedMsecBefore;
        victim.client->lastHurtTime = kNow;
        victim.client->ps.origin = {0, 0, c.height};
        // No movement code runs here to find the ground, so the ground entity is set by hand to
        // agree with the height.
        victim.client->ps.groundEntityNum = c.height > 0 ? kEntityNone : kEntityWorld;
        victim.liquidDepth = c.liquid;

        Kill(victim, attacker, c.means);
        for (int medal = 0; medal < kMedalCount; ++medal) {
            // An empty optional equals no medal number, so a case with std::nullopt expects 0
            // throughout. The headshot case expects two medals, the combo and the headshot itself.
            const bool expected = medal == c.medal || (medal == kMedalHeadshot && c.means == MOD_RAILGUN_HEADSHOT);
            EXPECT_EQ(attacker.client->medalCounts[medal], expected ? 1 : 0) << "medal " << medal;
        }
    }
}

// Both kills fall at the same level time, yet each leaves its own event, with counts 1 and 2 in
// that order. ElementsAre also fails on any further award, so a telefrag may announce nothing
// else.
TEST_F(Rewards, AMedalIsAnnouncedToEverybodyWithItsNewCount) {
    for (int kill = 0; kill < 2; ++kill) Kill(victim, attacker, MOD_TELEFRAG);
    EXPECT_THAT(Awards(),
                testing::ElementsAre(std::pair(int{kMedalPerforated}, 1), std::pair(int{kMedalPerforated}, 2)));
    EXPECT_EQ(attacker.client->awardShownUntil, level.levelTime + 2000);
}

// A kill ends the killer's run of deaths at that victim's hands, whether or not it earned the
// medal. Two deaths before the first kill therefore do not add to the three after it.
TEST_F(Rewards, RevengeTakesThreeDeathsAtTheVictimsHands) {
    for (int death = 0; death < 2; ++death) Kill(attacker, victim, MOD_ROCKET);
    Kill(victim, attacker, MOD_ROCKET);
    EXPECT_EQ(attacker.client->medalCounts[kMedalRevenge], 0);
    EXPECT_EQ(attacker.client->timesKilledBy[victim.Number()], 0);

    for (int death = 0; death < 3; ++death) Kill(attacker, victim, MOD_ROCKET);
    Kill(victim, attacker, MOD_ROCKET);
    EXPECT_EQ(attacker.client->medalCounts[kMedalRevenge], 1);
    EXPECT_EQ(attacker.client->timesKilledBy[victim.Number()], 0);
    // The attacker's first kill had set this to 1, the victim's three kills put it back to 0, and
    // the last kill makes it 1 again. One death is too few for a revenge of the victim's own.
    EXPECT_EQ(victim.client->timesKilledBy[attacker.Number()], 1);
    EXPECT_EQ(victim.client->medalCounts[kMedalRevenge], 0);
}

// The window runs from the previous gib, not from the first: 0, 2999 and 5998 make a rampage. A
// second gib exactly 3000 ms after the first still counts, while one at 3001 starts again at 1, so
// the next makes 2. A third gib exactly 3000 ms after the second neither completes the rampage nor
// loses the count. Had it completed one, the fourth would leave a count of 1 instead of 0.
TEST_F(Rewards, ARampageTakesThreeGibsInQuickSuccession) {
    const struct {
        const char* name;
        std::vector<int> gibTimes;
        int rampages;
        int countAfter;
    } cases[] = {
        {"three within the window", {0, 2999, 5998}, 1, 0},
        {"the second at the window's end", {0, 3000, 3500}, 1, 0},
        {"the second late", {0, 3001, 3500}, 0, 2},
        {"the third at the window's end waits for a fourth", {0, 1000, 4000, 4500}, 1, 0},
        {"six in a row", {0, 100, 200, 300, 400, 500}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        attacker.client->Clear<ClientCombatRecord>();
        attacker.client->rampageCount = 0;
        // Times in the table are relative to this, because level time has moved on with the
        // earlier cases.
        const int start = level.levelTime;
        for (const int time : c.gibTimes) {
            level.levelTime = start + time;
            G_CountRampage(victim, attacker);
        }
        EXPECT_EQ(attacker.client->medalCounts[kMedalRampage], c.rampages);
        EXPECT_EQ(attacker.client->rampageCount, c.countAfter);
        // The window restarts at the last gib even when that gib completed a rampage.
        EXPECT_EQ(attacker.client->rampageTime, level.levelTime);
    }
}

// The 100 ms between the two gibs tells their times apart, so the last check shows that the
// team-mate's gib moved the window too, not just the attacker's own.
TEST_F(Rewards, AGibOfATeamMateOrOneselfOnlyRestartsTheRampageWindow) {
    Play(kGameTeamDeathmatch);
    attacker.client->currentTeam = victim.client->currentTeam = kTeamRed;
    G_CountRampage(attacker, attacker);
    level.levelTime += 100;
    G_CountRampage(victim, attacker);
    EXPECT_EQ(attacker.client->rampageCount, 0);
    EXPECT_EQ(attacker.client->rampageTime, level.levelTime);
}

TEST_F(Rewards, EveryTenthKillUnderQuadIsAQuadGod) {
    attacker.client->ps.powerups[kPowerupQuad] = kPowerupForever;
    for (int kill = 1; kill <= 20; ++kill) {
        Kill(victim, attacker, MOD_ROCKET);
        // Integer division gives the medals due: 0 up to the ninth kill, 1 from the tenth and 2 at
        // the twentieth.
        EXPECT_EQ(attacker.client->medalCounts[kMedalQuadGod], kill / 10) << kill;
        EXPECT_EQ(Granted(attacker, kAchievementQuadKills), kill >= 10) << kill;
    }
    // The counters run on past each medal instead of starting over at ten.
    EXPECT_EQ(attacker.client->ps.stats[kStatQuadKills], 20);
    EXPECT_EQ(attacker.client->quadKillTotal, 20);

    // Ten kills without the quad would be enough for a third medal if they counted.
    attacker.client->ps.powerups[kPowerupQuad] = 0;
    for (int kill = 0; kill < 10; ++kill) Kill(victim, attacker, MOD_ROCKET);
    EXPECT_EQ(attacker.client->medalCounts[kMedalQuadGod], 2);
    EXPECT_EQ(attacker.client->ps.stats[kStatQuadKills], 20);
}

// The gauntlet kill is counted and flagged in both game types, but the achievement comes in a duel
// only.
TEST_F(Rewards, AGauntletKillHumiliatesTheVictim) {
    for (const auto& [type, achievement] : {std::pair(kGameFreeForAll, false), std::pair(kGameDuel, true)}) {
        Play(type);
        level.levelTime += 10000;  // Not an excellent.
        engine.achievements.clear();
        attacker.client->ps.persistant[kPersistGauntletKills] = 0;
        // An older award flag is put up first, to show that the gauntlet's replaces it among the
        // award bits instead of joining it.
        attacker.client->ps.eFlags = kEntityAwardExcellent;
        // Cleared before the kill, so that the bit found afterwards comes from this kill and not
        // from the pass before.
        victim.client->ps.persistant[kPersistPlayerEvents] = 0;
        Kill(victim, attacker, MOD_GAUNTLET);
        EXPECT_EQ(attacker.client->ps.persistant[kPersistGauntletKills], 1);
        EXPECT_EQ(attacker.client->ps.eFlags & kEntityAwards, kEntityAwardGauntlet);
        EXPECT_EQ(victim.client->ps.persistant[kPersistPlayerEvents] & kPlayerEventGauntlet, kPlayerEventGauntlet);
        EXPECT_EQ(Granted(attacker, kAchievementDuelGauntlet), achievement) << type;
    }
}

// Kills come 1000 ms apart, so each after the first is an excellent, and the third excellent falls
// on kill 4. For the shotgun a victim counts as in the air by its missing ground alone: holding
// flight while standing on the floor does not help.
TEST_F(Rewards, AchievementsComeWithTheirCounts) {
    const struct {
        const char* name;
        MeansOfDeath means;
        int kills;  ///< Each 1000 ms after the last.
        bool airborneVictim;
        bool flyingVictim;
        Achievement achievement;
        int firstAtKill;  ///< 0 when never.
    } cases[] = {
        {"a kamikaze kill", MOD_KAMIKAZE, 1, false, false, kAchievementKamikazeKill, 1},
        {"the third excellent", MOD_ROCKET, 4, false, false, kAchievementExcellents, 4},
        {"the fifth shotgun kill in the air", MOD_SHOTGUN, 5, true, false, kAchievementAirShotguns, 5},
        {"shotgun kills on the ground", MOD_SHOTGUN, 6, false, false, kAchievementAirShotguns, 0},
        {"shotgun kills of a flyer on the ground", MOD_SHOTGUN, 6, false, true, kAchievementAirShotguns, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.achievements.clear();
        attacker.client->Clear<MatchStatistics>();
        attacker.client->ps.persistant[kPersistExcellents] = 0;
        // The case before ended 1000 ms before this one's first kill. Without the reset that kill
        // would be an excellent too, and the third would come at kill 3.
        attacker.client->lastKillTime = 0;
        victim.client->ps.groundEntityNum = c.airborneVictim ? kEntityNone : kEntityWorld;
        victim.client->ps.powerups[kPowerupFlight] = c.flyingVictim ? kPowerupForever : 0;
        int grantedAt = 0;
        for (int kill = 1; kill <= c.kills; ++kill) {
            level.levelTime += 1000;
            Kill(victim, attacker, c.means);
            // Keeps the number of the first kill that brought the achievement, since it stays
            // granted from then on.
            if (!grantedAt && Granted(attacker, c.achievement)) grantedAt = kill;
        }
        EXPECT_EQ(grantedAt, c.firstAtKill);
    }
}

TEST_F(Rewards, AnExcellentNeedsTheLastKillLessThanThreeSecondsAgo) {
    for (const auto& [gap, excellents] : {std::pair(2999, 1), std::pair(3000, 0)}) {
        attacker.client->ps.persistant[kPersistExcellents] = 0;
        Kill(victim, attacker, MOD_ROCKET);
        level.levelTime += gap;
        Kill(victim, attacker, MOD_ROCKET);
        EXPECT_EQ(attacker.client->ps.persistant[kPersistExcellents], excellents) << gap;
        // Puts the next pair's first kill far outside the window, so that only its second can be
        // an excellent.
        level.levelTime += 10000;
    }
}

// A stamp in the future means that the warm-up still runs. The kill then must also leave the name
// empty, or the attacker could not win the medal afterwards. The victim's later kill finds the
// name taken and gets nothing.
TEST_F(Rewards, FirstFragGoesOnceAndNotDuringWarmup) {
    level.firstFragName[0] = '\0';
    level.warmupStamp = level.levelTime + 10000;
    Kill(victim, attacker, MOD_ROCKET);
    EXPECT_EQ(attacker.client->medalCounts[kMedalFirstFrag], 0);
    level.warmupStamp = kWarmupOver;
    Kill(victim, attacker, MOD_ROCKET);
    Kill(attacker, victim, MOD_ROCKET);
    EXPECT_EQ(attacker.client->medalCounts[kMedalFirstFrag], 1);
    EXPECT_EQ(victim.client->medalCounts[kMedalFirstFrag], 0);
    EXPECT_STREQ(level.firstFragName, attacker.client->playerName);
}

}  // namespace
