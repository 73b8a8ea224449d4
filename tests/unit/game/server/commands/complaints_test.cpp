/*
 * Follows a complaint from the offer after a team kill, through the victim's answer, to a warning,
 * a kick or a cancellation. G_ComplaintOffer notes the killer and a deadline in the victim's
 * record, G_ComplaintAnswer acts on them and counts filed complaints on the killer, and
 * G_ComplaintCancel withdraws them when the killer leaves. The victim's client is told the outcome
 * by number: the killer's own for an offer, -1 for filed, -2 for dropped, -3 and -4 where the
 * killer is an administrator.
 */
#include "game/server/commands/complaints.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/server/commands/access_list.h"
#include "game/server/level/level.h"
#include "game/server/match/match_state.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint64_t kKillerAccount = 76561190000000001;

/// A running Team Deathmatch in which a red player has just been killed by a red team-mate.
class Complaints : public testing::Test {
protected:
    // The members are built before this body runs, so the killer already has a client number to
    // tie the account to.
    Complaints() {
        engine.Set("g_gametype", std::to_string(kGameTeamDeathmatch));
        engine.accounts[killer.Number()] = kKillerAccount;
        level.warmupStamp = kWarmupOver;
        engine.files[engine.Cvar("g_accessFile")] = "";  // An empty list, whatever an earlier test left.
        G_LoadAccessList();
    }

    /// What the client was sent.
    std::vector<std::string> SentTo(const GameClient& client) const {
        std::vector<std::string> sent;
        for (const FakeEngine::Command& command : engine.commands) {
            if (command.client == client.Number()) sent.push_back(command.text);
        }
        return sent;
    }

    // Clears the record first, so that a test sees only what the offer sent.
    void Offer(MeansOfDeath means = MOD_ROCKET) {
        engine.commands.clear();
        G_ComplaintOffer(victim.Entity(), killer.Entity(), means);
    }

    // The answer is the second word, after the command's name. The record is cleared, so an
    // earlier offer no longer shows in it, but the complaint itself still stands.
    void Answer(const std::string& answer) {
        engine.commands.clear();
        engine.arguments = {"complaint", answer};
        G_ComplaintAnswer(victim.Entity());
    }

    std::string Offered() const { return "complaint " + std::to_string(killer.Number()); }
    static std::string Print(const std::string& text) { return "print \"" + text + "\""; }
    std::string Warning() const {
        return Print("^1Warning^7: Complaint filed against you by " + std::string(victim.playerName) + ".\n");
    }

    FakeEngine engine;
    GameClient& victim = engine.AddPlayer(kTeamRed);
    GameClient& killer = engine.AddPlayer(kTeamRed);
};

TEST_F(Complaints, AreOfferedOnlyForATeamKillThatCanBeHeldAgainstTheKiller) {
    // The first row is the plain case that earns an offer; the rows below change its mode, means,
    // side or settings, and all but Capture the Flag lose the offer. The administrator's victim is
    // told so with -4; the other refusals are silent.
    const struct {
        const char* name;
        GameType type;
        Team killerTeam;
        MeansOfDeath means;
        bool killerIsBot, killerIsAdmin, warmup;
        const char* limit;
        bool offered;
        const char* immune;  ///< What the victim is told in place of an offer, or null.
    } cases[] = {
        {"a team kill", kGameTeamDeathmatch, kTeamRed, MOD_ROCKET, false, false, false, "5", true, nullptr},
        {"in Capture the Flag", kGameCaptureTheFlag, kTeamRed, MOD_RAILGUN, false, false, false, "5", true, nullptr},
        {"an enemy's kill", kGameTeamDeathmatch, kTeamBlue, MOD_ROCKET, false, false, false, "5", false, nullptr},
        {"a telefrag", kGameTeamDeathmatch, kTeamRed, MOD_TELEFRAG, false, false, false, "5", false, nullptr},
        {"Red Rover", kGameRedRover, kTeamRed, MOD_ROCKET, false, false, false, "5", false, nullptr},
        {"Free For All", kGameFreeForAll, kTeamRed, MOD_ROCKET, false, false, false, "5", false, nullptr},
        {"a bot killer", kGameTeamDeathmatch, kTeamRed, MOD_ROCKET, true, false, false, "5", false, nullptr},
        {"during the warm-up", kGameTeamDeathmatch, kTeamRed, MOD_ROCKET, false, false, true, "5", false, nullptr},
        {"complaints off", kGameTeamDeathmatch, kTeamRed, MOD_ROCKET, false, false, false, "0", false, nullptr},
        {"an administrator", kGameTeamDeathmatch, kTeamRed, MOD_ROCKET, false, true, false, "5", false, "complaint -4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Set("g_gametype", std::to_string(c.type));
        engine.Set("g_complaintLimit", c.limit);
        killer.currentTeam = c.killerTeam;
        // The side is stored twice; both are set so that the row holds whichever is read.
        killer.ps.persistant[kPersistTeam] = c.killerTeam;
        killer.Entity().serverFlags = c.killerIsBot ? kSendIsBot : 0;
        killer.privilegeLevel = c.killerIsAdmin ? kPrivilegeAdmin : kPrivilegeNone;
        level.warmupStamp = c.warmup ? -1 : kWarmupOver;
        // Takes away the offer of the row before, which would otherwise still stand.
        victim.complaintTarget = victim.complaintDeadline = -1;

        Offer(c.means);
        if (c.offered) {
            EXPECT_THAT(SentTo(victim), ElementsAre(Offered()));
            EXPECT_EQ(victim.complaintTarget, killer.Number());
            EXPECT_EQ(victim.complaintDeadline, level.levelTime + 15500);
        } else {
            EXPECT_EQ(SentTo(victim), c.immune ? std::vector<std::string>{c.immune} : std::vector<std::string>{});
            EXPECT_EQ(victim.complaintTarget, -1);
        }
    }
}

TEST_F(Complaints, NobodyComplainsAboutThemselves) {
    engine.commands.clear();
    // One's own splash damage would pass as a team kill, both sides being the same, so identity
    // has to be tested separately.
    G_ComplaintOffer(victim.Entity(), victim.Entity(), MOD_ROCKET_SPLASH);
    EXPECT_THAT(engine.commands, IsEmpty());
}

TEST_F(Complaints, TheAnswerWarnsTheKillerOrLetsHimOff) {
    const struct {
        const char* answer;
        bool filed;
    } cases[] = {{"y", true}, {"Yes", true}, {"1", true}, {"n", false}, {"", false}, {"0", false}, {"sure", false}};
    // y, Yes and 1 file the complaint; the other answers tried here, even an empty one, let the
    // killer off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Offer();
        Answer(c.answer);
        if (c.filed) {
            EXPECT_THAT(SentTo(victim), ElementsAre("complaint -1"));
            EXPECT_THAT(SentTo(killer), ElementsAre(Warning()));
        } else {
            EXPECT_THAT(SentTo(victim), ElementsAre("complaint -2"));
            EXPECT_THAT(SentTo(killer), ElementsAre("print\"No complaint filed against you.\n\""));
        }
        EXPECT_EQ(victim.complaintTarget, -1);
        EXPECT_EQ(victim.complaintDeadline, -1);
    }
    // Only the three filed ones count, and all three brought a warning, so the limit in force lies
    // above 3.
    EXPECT_EQ(killer.complaintsReceived, 3);
}

TEST_F(Complaints, AnAnswerCountsUntilTheDeadlineAndOnlyOnce) {
    Offer();
    // The deadline itself is still in time; one millisecond later, as below, is not.
    level.levelTime += 15500;
    Answer("y");
    EXPECT_THAT(SentTo(victim), ElementsAre("complaint -1"));
    // The first answer cleared the target, so this one finds nothing to act on.
    Answer("y");
    EXPECT_THAT(engine.commands, IsEmpty());

    Offer();
    level.levelTime += 15501;
    Answer("y");
    // A late answer tells nobody, yet still clears the complaint.
    EXPECT_THAT(engine.commands, IsEmpty());
    EXPECT_EQ(victim.complaintTarget, -1);
    EXPECT_EQ(killer.complaintsReceived, 1);
}

TEST_F(Complaints, AKillerWhoBecameAnAdministratorCannotBeComplainedAbout) {
    Offer();
    killer.privilegeLevel = kPrivilegeAdmin;
    // The killer's rights are looked at again when the answer comes. The refusal leaves the
    // complaint standing and does not count it.
    Answer("y");
    EXPECT_THAT(SentTo(victim), ElementsAre("complaint -3"));
    EXPECT_THAT(SentTo(killer), IsEmpty());
    EXPECT_EQ(victim.complaintTarget, killer.Number());
    EXPECT_EQ(killer.complaintsReceived, 0);
}

TEST_F(Complaints, AtTheLimitTheKillerIsBannedForTheMatchAndKicked) {
    engine.Set("g_complaintLimit", "3");
    for (int complaint = 1; complaint <= 2; ++complaint) {
        Offer();
        Answer("y");
        EXPECT_THAT(SentTo(killer), ElementsAre(Warning()));
    }
    EXPECT_THAT(engine.disconnects, IsEmpty());
    Offer();
    Answer("y");
    EXPECT_THAT(SentTo(victim), ElementsAre("complaint -1"));
    // The third complaint brings the kick in place of a warning.
    EXPECT_THAT(SentTo(killer), IsEmpty());
    ASSERT_EQ(engine.disconnects.size(), 1u);
    EXPECT_EQ(engine.disconnects[0].client, killer.Number());
    EXPECT_EQ(engine.disconnects[0].text, "kicked after too many complaints.");
    EXPECT_EQ(G_AccessLevelOfAccount(kKillerAccount), kPrivilegeBanned);
    EXPECT_FALSE(engine.Printed("Could not retain"));
}

TEST_F(Complaints, AKillerWithoutAnAccountIsKickedAllTheSame) {
    engine.Set("g_complaintLimit", "1");
    // Without an account there is nothing to hang the ban on; that is reported, and the kick goes
    // ahead regardless.
    engine.accounts.erase(killer.Number());
    Offer();
    Answer("y");
    EXPECT_TRUE(engine.Printed("Could not retain temporary complaint ban for client " +
                               std::to_string(killer.Number()) + "\n"));
    ASSERT_EQ(engine.disconnects.size(), 1u);
}

TEST_F(Complaints, TheLocalHostIsWarnedEveryTimeButNeverKicked) {
    engine.Set("g_complaintLimit", "2");
    killer.isLocal = true;
    // Four complaints go past the limit of 2: the count keeps rising, but neither kick nor ban
    // follows.
    for (int complaint = 1; complaint <= 4; ++complaint) {
        Offer();
        Answer("y");
        EXPECT_THAT(SentTo(killer), ElementsAre(Warning())) << complaint;
    }
    EXPECT_THAT(engine.disconnects, IsEmpty());
    EXPECT_EQ(killer.complaintsReceived, 4);
    EXPECT_EQ(G_AccessLevelOfAccount(kKillerAccount), kPrivilegeNone);
}

TEST_F(Complaints, AKillerWhoLeavesReleasesHisVictims) {
    GameClient& other = engine.AddPlayer(kTeamRed);
    Offer();
    // A complaint against somebody else, which the cancellation must leave alone.
    other.complaintTarget = victim.Number();
    engine.commands.clear();
    G_ComplaintCancel(killer.Number());
    EXPECT_THAT(SentTo(victim), ElementsAre("complaint -2"));
    EXPECT_THAT(SentTo(other), IsEmpty());
    EXPECT_EQ(victim.complaintTarget, -1);
    // Cancelling leaves a deadline of 0, where an answer leaves -1; the target is -1 after both.
    EXPECT_EQ(victim.complaintDeadline, 0);
    EXPECT_EQ(other.complaintTarget, victim.Number());
}

}  // namespace
