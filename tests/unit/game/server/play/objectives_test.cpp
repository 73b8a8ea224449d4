/*
 * Plays out the touches, pickups, hits and deaths around skulls, flags and obelisks, and checks
 * the scores, messages and announcer sounds that follow. Players are not walked into anything: the
 * tests call an entity's action or G_PickupTeamItem directly, and let time pass with Run. An
 * obelisk consists of a drawn entity and a body linked to it, and the tests act on the body and
 * look at the drawn one. Reading the sounds also removes them, so a check covers what was made
 * since the one before, and some tests read them once beforehand to drop those of the setup.
 */
#include <string>

#include "base/text/format.h"
#include "game/server/entities/search.h"
#include "game/server/modes/flag_state.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/obelisks.h"
#include "game/server/stats/achievements.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAreArray;

/// Flags and obelisks of the team modes, at the ends of a long hall.
class Objectives : public Arena {
protected:
    // The red object stands at the origin and the blue one 4000 units along x.
    void Open(GameType type, const char* redClass, const char* blueClass) {
        Play(type);
        SpawnMap(B_FormatTemp(R"({ "classname" "%s" "origin" "0 0 0" })"
                              "\n"
                              R"({ "classname" "%s" "origin" "4000 0 0" })",
                              redClass, blueClass));
    }

    /// The parameters of the team sounds made since the last call, in no particular order.
    static std::vector<int> TakeTeamSounds() {
        std::vector<int> sounds;
        for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            // Event entities have a type from ET_EVENT_BASE upwards; everything below that belongs
            // to the map and must stay.
            if (entity.state.eType < ET_EVENT_BASE) continue;
            if (entity.state.eType == ET_EVENT_BASE + int{EV_GLOBAL_TEAM_SOUND})
                sounds.push_back(entity.state.eventParm);
            // Every event is released, including those that are no team sound, so the next call
            // starts from nothing. A reference to an event entity is of no use after this.
            G_ReleaseEntity(entity);
        }
        return sounds;
    }

    /// What is shot at or touched of the obelisk that the map placed.
    static GameEntity& BodyOf(const char* classname) {
        // The map's class name belongs to the drawn entity. The body is a second entity whose
        // activator points back at it, and that link is how it is found.
        const GameEntity* drawn = G_FirstOfClass(classname);
        for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            if (entity.activator == drawn && &entity != drawn) return entity;
        }
        // There is no entity to return a reference to, and the exception makes the test fail here
        // with a reason.
        throw std::runtime_error("no obelisk body");
    }
};

TEST_F(Objectives, SkullsBroughtToTheEnemyObeliskScoreForTheTeamThatBroughtThem) {
    Open(kGameHarvester, "team_redobelisk", "team_blueobelisk");
    GameEntity& blueObelisk = BodyOf("team_blueobelisk");
    GameEntity& redObelisk = BodyOf("team_redobelisk");
    GameEntity& red = Player({0, 500, 0}, 100, kTeamRed);
    GameEntity& blue = Player({0, 900, 0}, 100, kTeamBlue);
    // 2 << 6 is 128, which lies in the bits above the skull count. The same number must still be
    // there once the skulls are handed in, which shows that only the count is cleared.
    const int hitLevel = 2 << 6;
    red.client->ps.generic1 = WithSkullCount(hitLevel, 3);
    blue.client->ps.generic1 = WithSkullCount(0, 1);

    // Touching the own team's obelisk must leave the three skulls where they are.
    redObelisk.touchAction(redObelisk, red);
    EXPECT_EQ(SkullCount(red.client->ps.generic1), 3);
    blueObelisk.touchAction(blueObelisk, red);
    EXPECT_TRUE(engine.Sent("print \"^1RED TEAM^3 CAPTURED 3 skulls!^7 (brought by Player0)\n\""));
    EXPECT_EQ(red.client->ps.generic1, hitLevel);
    // A skull is worth one point to the team and 100 to the player who brings it, so three make 3
    // and 300.
    EXPECT_EQ(level.teamScores[kTeamRed], 3);
    EXPECT_EQ(red.client->Score(), 300);
    // Three skulls at once earn the achievement; blue's single one below does not.
    EXPECT_FALSE(G_LacksAchievement(red, kAchievementSkullHaul));
    // Other sounds may accompany this capture, so the list is only searched for the right team's
    // sound and for the absence of the other's.
    EXPECT_THAT(TakeTeamSounds(), AllOf(Contains(kTeamSoundRedCaptured), Not(Contains(kTeamSoundBlueCaptured))));

    redObelisk.touchAction(redObelisk, blue);
    EXPECT_TRUE(engine.Sent("print \"^4BLUE TEAM^3 CAPTURED 1 skull!^7 (brought by Player1)\n\""));
    EXPECT_TRUE(G_LacksAchievement(blue, kAchievementSkullHaul));
    EXPECT_THAT(TakeTeamSounds(), ElementsAre(kTeamSoundBlueCaptured));
}

TEST_F(Objectives, OnlyTheEnemysSkullsCountAndAtMostSixtyTwo) {
    Open(kGameHarvester, "team_redobelisk", "team_blueobelisk");
    GameEntity& red = Player({0, 500, 0}, 100, kTeamRed);
    // Makes a skull of the given team, marked both by its item and by its spawnflags, and hands it
    // to the red player. The entity must be gone afterwards in every case, also when the skull did
    // not count.
    const auto pickUp = [&](Team skullTeam) {
        GameEntity& skull = G_Spawn();
        skull.item = &G_SkullItem(skullTeam);
        skull.spawnflags = skullTeam;
        G_PickupTeamItem(skull, red);
        EXPECT_FALSE(skull.inUse);
    };
    pickUp(kTeamRed);
    EXPECT_EQ(SkullCount(red.client->ps.generic1), 0);
    // Starting at 61, the first blue skull makes 62 and the second changes nothing.
    red.client->ps.generic1 = WithSkullCount(0, 61);
    pickUp(kTeamBlue);
    pickUp(kTeamBlue);
    EXPECT_EQ(SkullCount(red.client->ps.generic1), 62);
}

// One capture by red: the limit, red's score before it, and the sounds expected from it.
struct CaptureCase {
    int capturelimit;
    int redScoreBefore;
    std::vector<int> sounds;  ///< What the announcer is told, in order.
};

class FlagCapture : public Objectives, public testing::WithParamInterface<CaptureCase> {};

TEST_P(FlagCapture, PaysTheTeamAndIsAnnouncedUnlessItEndsTheMatch) {
    const CaptureCase& test = GetParam();
    Open(kGameCaptureTheFlag, "team_CTF_redflag", "team_CTF_blueflag");
    engine.Set("capturelimit", std::to_string(test.capturelimit));
    level.teamScores[kTeamRed] = test.redScoreBefore;
    GameEntity& capturer = Player({0, 0, 0}, 100, kTeamRed);
    GameEntity& returner = Player({0, 500, 0}, 100, kTeamRed);
    GameEntity& mate = Player({0, 900, 0}, 100, kTeamRed);
    // Holding the enemy's flag is nothing more than this powerup, so the flag does not have to be
    // fetched first.
    capturer.client->ps.powerups[kPowerupBlueFlag] = kPowerupForever;
    // The time of the run in the message comes from this timer: 65250 ms read as 1:05.250.
    capturer.client->playTimer = 65250;
    // One return lies 9 seconds back and the other 11, on either side of the time within which a
    // return counts as help with the capture.
    returner.client->flagReturnedAt = level.levelTime - 9000;
    mate.client->flagReturnedAt = level.levelTime - 11000;
    // Drops the sounds made while setting up, so the check at the end sees those of the capture
    // alone.
    TakeTeamSounds();

    // A player who carries the blue flag and touches the red one at its base captures.
    G_PickupTeamItem(*G_FirstOfClass("team_CTF_redflag"), capturer);
    EXPECT_TRUE(engine.Sent("print \"^1RED TEAM^3 CAPTURED the flag!^7 (Player0 captured in 1:05.250)\n\""));
    EXPECT_EQ(capturer.client->ps.powerups[kPowerupBlueFlag], 0);
    EXPECT_EQ(level.teamScores[kTeamRed], test.redScoreBefore + 1);
    EXPECT_EQ(capturer.client->Score(), 100);
    // Every team-mate gets 25 for the capture, and the recent return adds 10.
    EXPECT_EQ(returner.client->Score(), 25 + 10);
    EXPECT_EQ(mate.client->Score(), 25);
    EXPECT_EQ(capturer.client->assistCount, 1);
    // Compared without order, because the sounds are collected in the order of the entity walk,
    // which need not be the order in which they were made.
    EXPECT_THAT(TakeTeamSounds(), UnorderedElementsAreArray(test.sounds));
}

// A limit of 0 means none. With a limit of 3, going from 1 to 2 is announced as usual, but going
// from 2 to 3 ends the match, and the announcer stays silent while the points are still paid.
INSTANTIATE_TEST_SUITE_P(Objectives, FlagCapture,
                         testing::Values(CaptureCase{0, 0, {kTeamSoundRedScores, kTeamSoundRedCaptured}},
                                         CaptureCase{3, 1, {kTeamSoundRedScores, kTeamSoundRedCaptured}},
                                         CaptureCase{3, 2, {}}));

TEST_F(Objectives, AFlagTakenAgainSoonWhileTheOtherIsAwayIsAnnouncedOnce) {
    Open(kGameCaptureTheFlag, "team_CTF_redflag", "team_CTF_blueflag");
    GameEntity& taker = Player({0, 0, 0}, 100, kTeamBlue);
    Player({0, 500, 0}, 100, kTeamRed);  // Nobody forfeits.
    GameEntity& redFlag = *G_FirstOfClass("team_CTF_redflag");
    // Clears the powerup first, so that the same player can take the flag again without dropping
    // or returning it.
    const auto take = [&] {
        taker.client->ps.powerups[kPowerupRedFlag] = 0;
        G_PickupTeamItem(redFlag, taker);
    };
    take();
    EXPECT_TRUE(engine.Sent("print \"Player0^3 got the RED flag!\n\""));
    EXPECT_THAT(TakeTeamSounds(), ElementsAre(kTeamSoundRedFlagTaken));
    // One second is soon, but the blue flag is still at home, so the second taking is announced as
    // well.
    Run(1000);
    take();
    EXPECT_THAT(TakeTeamSounds(), ElementsAre(kTeamSoundRedFlagTaken));

    // Both flags away: a flag that changes hands at once is not announced again.
    G_SetFlagState(kTeamBlue, kFlagTaken);
    // 2500 ms after the last announcement is long enough even with both flags away. The taking
    // that follows 1000 ms later is not, so the limit lies between the two.
    Run(2500);
    take();
    EXPECT_THAT(TakeTeamSounds(), ElementsAre(kTeamSoundRedFlagTaken));
    Run(1000);
    take();
    EXPECT_THAT(TakeTeamSounds(), IsEmpty());
}

TEST_F(Objectives, AnObeliskIgnoresItsTeamAndRaisesTheAlarmOnceInTwentySeconds) {
    Open(kGameOverload, "team_redobelisk", "team_blueobelisk");
    GameEntity& obelisk = BodyOf("team_redobelisk");
    GameEntity& defender = Player({0, 500, 0}, 100, kTeamRed);
    GameEntity& attacker = Player({0, 900, 0}, 100, kTeamBlue);
    TakeTeamSounds();

    // A refused hit by the own team must not raise the alarm either.
    EXPECT_FALSE(G_ObeliskHitAllowed(obelisk, defender));
    EXPECT_THAT(TakeTeamSounds(), IsEmpty());
    EXPECT_TRUE(G_ObeliskHitAllowed(obelisk, attacker));
    EXPECT_THAT(TakeTeamSounds(), ElementsAre(kTeamSoundRedBaseAttacked));
    // 19 seconds after the alarm a hit is still allowed but silent. Two more make 21 and the alarm
    // sounds again, so silence applies to the sound and not to the damage.
    Run(19000);
    EXPECT_TRUE(G_ObeliskHitAllowed(obelisk, attacker));
    EXPECT_THAT(TakeTeamSounds(), IsEmpty());
    Run(2000);
    EXPECT_TRUE(G_ObeliskHitAllowed(obelisk, attacker));
    EXPECT_THAT(TakeTeamSounds(), ElementsAre(kTeamSoundRedBaseAttacked));

    obelisk.health = 1250;
    obelisk.painAction(obelisk, attacker, 5);
    EXPECT_EQ(attacker.client->Score(), 1);
    // The results of a hit on the body show on the drawn entity: modelindex2 follows the health,
    // and frame is 1 after the hit.
    EXPECT_EQ(obelisk.activator->state.modelindex2, 127);
    EXPECT_EQ(obelisk.activator->state.frame, 1);
}

TEST_F(Objectives, ADestroyedObeliskScoresForTheOtherTeamAndComesBackWhole) {
    // The test relies on these times and this amount being what the obelisk uses: 10 seconds to
    // come back, then 15 health a second.
    constexpr int kRespawnMsec = 10000;
    constexpr int kRegenPeriodMsec = 1000;
    constexpr int kRegenAmount = 15;
    Open(kGameOverload, "team_redobelisk", "team_blueobelisk");
    GameEntity& obelisk = BodyOf("team_redobelisk");
    // A reference to the live state, so the checks below see each change without fetching it
    // again.
    const entityState& drawn = obelisk.activator->state;
    GameEntity& attacker = Player({0, 900, 0}, 100, kTeamBlue);
    // Read from the fresh obelisk, so the test does not need to know the number.
    const int fullHealth = obelisk.health;

    obelisk.health = 0;
    obelisk.dieAction(obelisk, attacker, attacker, 0, MOD_ROCKET);
    EXPECT_EQ(level.teamScores[kTeamBlue], 1);
    EXPECT_EQ(level.teamScores[kTeamRed], 0);
    EXPECT_EQ(attacker.client->Score(), 100);
    EXPECT_EQ(attacker.client->ps.persistant[kPersistCaptures], 1);
    // A destroyed obelisk cannot be hit until it is back; this flag is what tells the two apart
    // below.
    EXPECT_FALSE(obelisk.takeDamage);
    EXPECT_EQ(std::pair(drawn.frame, drawn.modelindex2), std::pair(2, 255));

    // Stops one second early: nothing may have come back after 9 seconds, and everything must
    // after 10.
    Run(kRespawnMsec - kRegenPeriodMsec);
    EXPECT_FALSE(obelisk.takeDamage) << "still destroyed";
    Run(kRegenPeriodMsec);
    EXPECT_TRUE(obelisk.takeDamage);
    EXPECT_EQ(obelisk.health, fullHealth);
    EXPECT_EQ(drawn.frame, 0);

    // Sixteen below full, so that the first step of 15 ends one short and the second has to be cut
    // off at full. The health is lowered here because painAction reacts to damage and does not
    // subtract it.
    obelisk.health = fullHealth - kRegenAmount - 1;
    obelisk.painAction(obelisk, attacker, kRegenAmount + 1);
    EXPECT_EQ(drawn.frame, 1);
    Run(kRegenPeriodMsec);
    EXPECT_EQ(obelisk.health, fullHealth - 1);
    EXPECT_EQ(drawn.frame, 0);
    Run(kRegenPeriodMsec);
    EXPECT_EQ(obelisk.health, fullHealth) << "regeneration stops at full health";
}
}  // namespace
