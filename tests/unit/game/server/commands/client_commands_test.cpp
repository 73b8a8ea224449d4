/*
 * Drives G_ClientCommand as a client would, with typed words, and checks the replies recorded by
 * the fake engine together with the state they change. Run loads the words, clears the record,
 * runs one command and returns what a chosen reader was sent. Whether a command is answered
 * depends on such things as match phase, cheats setting, connection state, team and health, so the
 * tests set these in level, the cvars and the player beforehand. Chat lines take the same path,
 * with the reader switched to the recipient.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/server/commands/client_commands.h"
#include "game/server/level/level.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string Print(const std::string& text) { return "print \"" + text + "\""; }

class ClientCommands : public testing::Test {
protected:
    /// What each client was sent.
    std::vector<std::string> Run(const GameClient& client, std::vector<std::string> words, int reader = -2) {
        // By default the reader is the sender itself, marked by -2; kAllClients selects what was
        // broadcast. Clearing the record keeps earlier commands out of the result.
        engine.arguments = std::move(words);
        engine.commands.clear();
        G_ClientCommand(client.Number());
        std::vector<std::string> sent;
        for (const FakeEngine::Command& command : engine.commands) {
            if (command.client == (reader == -2 ? client.Number() : reader)) sent.push_back(command.text);
        }
        return sent;
    }

    FakeEngine engine;
};

TEST_F(ClientCommands, WordsAreAnsweredByPhaseAndState) {
    GameClient& player = engine.AddPlayer(kTeamFree);
    player.Entity().health = 100;
    // Where the player is now, not where its entity was last placed.
    player.ps.origin = {10, -20, 30};
    // Each command runs twice, first during the match and then in the intermission, where of these
    // only pstats still answers. An empty list means silence: stats and vsay are known commands
    // that have nothing to say here, unlike blah.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> duringMatch;
        std::vector<std::string> duringIntermission;
    } cases[] = {
        {{"blah"}, {Print("unknown cmd blah\n")}, {}},
        {{"stats"}, {}, {}},
        {{"vsay", "taunt"}, {}, {}},
        {{"GOD"}, {Print("Cheats are not enabled on this server.\n")}, {}},
        {{"kill"}, {Print("Kill is not enabled on this server.\n")}, {}},
        {{"pstats"}, {"pstats  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}, {"pstats  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}},
        {{"forfeit"}, {Print("Forfeit is not available in Free For All.\n")}, {}},
        {{"setviewpos", "1"}, {Print("Cheats are not enabled on this server.\n")}, {}},
        {{"where"}, {Print("(10 -20 30)\n")}, {}},
    };
    engine.Set("g_allowKill", "0");
    for (const auto& test : cases) {
        // Zero means that no intermission has begun; the level time stored below must therefore
        // not be zero.
        level.intermissionStartedAt = 0;
        EXPECT_EQ(Run(player, test.words), test.duringMatch) << test.words[0];
        level.intermissionStartedAt = level.levelTime;
        EXPECT_EQ(Run(player, test.words), test.duringIntermission) << test.words[0];
    }
}

TEST_F(ClientCommands, CheatsNeedTheSettingAndALivingPlayer) {
    engine.Set("sv_cheats", "1");
    GameClient& player = engine.AddPlayer(kTeamFree);
    GameEntity& body = player.Entity();
    // The cheats setting alone is not enough: a player without health is refused.
    EXPECT_THAT(Run(player, {"god"}), ElementsAre(Print("You must be alive to use this command.\n")));
    body.health = 100;
    EXPECT_THAT(Run(player, {"god"}), ElementsAre(Print("godmode ON\n")));
    EXPECT_THAT(Run(player, {"notarget"}), ElementsAre(Print("notarget ON\n")));
    EXPECT_THAT(Run(player, {"noclip"}), ElementsAre(Print("noclip ON\n")));
    // The same word again switches the cheat off and leaves notarget and noclip on.
    EXPECT_THAT(Run(player, {"god"}), ElementsAre(Print("godmode OFF\n")));
    EXPECT_EQ(body.entityFlags & kFlagNoTarget, kFlagNoTarget);
    EXPECT_TRUE(player.noClip);

    player.ps.stats[kStatMaxHealth] = 125;
    player.ps.ammo[kWeaponGauntlet] = kUnlimitedAmmo;
    // Health is taken from the maximum, 125, and the weapons become bits 1 to 15, 0xFFFE.
    // Ammunition goes to 999 except where it is already unlimited, which must not turn into a
    // finite count.
    Run(player, {"give", "all"});
    EXPECT_EQ(body.health, 125);
    EXPECT_EQ(player.ps.stats[kStatWeapons], 0xFFFE);
    EXPECT_EQ(player.ps.ammo[kWeaponRocketLauncher], 999);
    EXPECT_EQ(player.ps.ammo[kWeaponGauntlet], kUnlimitedAmmo);
    EXPECT_EQ(player.ps.stats[kStatArmor], 200);
    Run(player, {"give", "Excellent"});
    EXPECT_EQ(player.ps.persistant[kPersistExcellents], 1);
    EXPECT_THAT(Run(player, {"levelshot"}), ElementsAre(Print("Must be executed by a local client\n")));
    EXPECT_THAT(Run(player, {"setviewpos", "1", "2"}), ElementsAre(Print("usage: setviewpos x y z yaw\n")));
}

TEST_F(ClientCommands, ReadyUpWaitsForEnoughPlayers) {
    engine.Set("g_gametype", "3");
    level.warmupStamp = kWarmupWaiting;
    GameClient& red = engine.AddPlayer(kTeamRed);
    EXPECT_THAT(Run(red, {"readyup"}), ElementsAre(Print("Players cannot ready up until both teams are present.\n")));
    engine.AddPlayer(kTeamBlue);
    engine.AddPlayer(kTeamBlue);
    engine.AddPlayer(kTeamBlue);
    // Three blue against one red is still short; the second red player added below is enough.
    EXPECT_THAT(Run(red, {"readyup"}),
                ElementsAre(Print("Players cannot ready up until both teams are fully present.\n")));
    engine.AddPlayer(kTeamRed);
    Run(red, {"readyup"}, kAllClients);
    EXPECT_TRUE(red.exitReady);
    EXPECT_TRUE(engine.Sent("cp \"Player0 ^7is ^7Ready\n\""));
    // The command is a toggle: a second call takes the readiness back.
    Run(red, {"readyup"});
    EXPECT_FALSE(red.exitReady);

    // A follower's state is its subject's: it has no say.
    GameClient& watcher = engine.AddPlayer(kTeamRed);
    watcher.ps.pm_flags |= kMoveFollowing;
    EXPECT_THAT(Run(watcher, {"readyup"}), IsEmpty());
    EXPECT_FALSE(watcher.exitReady);
}

TEST_F(ClientCommands, WithInfectionPlayersMayReadyUpAllOnOneSide) {
    engine.Set("g_gametype", "12");
    engine.Set("g_rrInfected", "1");
    level.warmupStamp = kWarmupWaiting;
    GameClient& player = engine.AddPlayer(kTeamBlue);
    engine.AddPlayer(kTeamBlue);
    engine.AddPlayer(kTeamBlue);
    // Three blue players and no red would be refused in the team game of the previous test; here
    // one side is enough.
    EXPECT_THAT(Run(player, {"readyup"}), IsEmpty());
    EXPECT_TRUE(player.exitReady);
}

TEST_F(ClientCommands, OnlyTheLosersMayForfeit) {
    engine.Set("g_gametype", "1");
    GameClient& leader = engine.AddPlayer(kTeamFree, 5);
    GameClient& trailer = engine.AddPlayer(kTeamFree, 2);
    // The ranks are set by hand to agree with the scores of 5 and 2; 0 is the leader's.
    leader.ps.persistant[kPersistRank] = 0;
    trailer.ps.persistant[kPersistRank] = 1;
    // A pause refuses even the player who is behind, who may forfeit once it ends.
    level.timeoutStart = level.levelTime;
    EXPECT_THAT(Run(trailer, {"forfeit"}), ElementsAre(Print("Forfeit is not available during a pause or timeout.\n")));
    level.timeoutStart = 0;
    EXPECT_THAT(Run(leader, {"forfeit"}), ElementsAre(Print("Forfeit is only available to the losing player.\n")));
    Run(trailer, {"forfeit"});
    EXPECT_EQ(trailer.Score(), kScoreForfeited);
    EXPECT_TRUE(engine.Sent("Game has been forfeited."));

    // The forfeit above ends the match, so the pending intermission is cleared to let the team
    // part run as live play.
    level.intermissionPending = 0;
    engine.Set("g_gametype", "3");
    level.teamScores[kTeamRed] = 1;
    GameClient& red = engine.AddPlayer(kTeamRed);
    GameClient& blue = engine.AddPlayer(kTeamBlue);
    engine.AddPlayer(kTeamBlue);
    EXPECT_THAT(Run(red, {"forfeit"}),
                ElementsAre(Print("Forfeit is only available to members of the losing team.\n")));
    // Blue trails 0 to 1, but with two players left neither may give up for the other.
    EXPECT_THAT(Run(blue, {"forfeit"}),
                ElementsAre(Print("Forfeit is only available to the last remaining player on the losing team.\n")));
    engine.Set("g_allowForfeit", "0");
    // The setting is looked at before the roster: the same player now gets a different refusal.
    EXPECT_THAT(Run(blue, {"forfeit"}), ElementsAre(Print("Forfeits are not enabled on this server.\n")));
}

TEST_F(ClientCommands, AConnectingClientMayOnlyPickATeam) {
    GameClient& player = engine.AddPlayer(kTeamFree);
    player.connectionState = kClientConnecting;
    EXPECT_THAT(Run(player, {"say", "hi"}, kAllClients), IsEmpty());
    EXPECT_THAT(Run(player, {"score"}), IsEmpty());
}

TEST_F(ClientCommands, AClientStillLoadingTheLevelGetsTheSideItNamesUntilTheLevelChanges) {
    // Once the match runs, a player in the world who names a side gets the one the game picks: blue, with even
    // teams and scores. A client that names its side before it enters the world is given it.
    engine.Set("g_gametype", "3");
    level.warmupStamp = kWarmupOver;
    GameClient& player = engine.AddPlayer(kTeamSpectator);
    player.connectionState = kClientConnecting;

    EXPECT_THAT(Run(player, {"team", "red"}), IsEmpty());
    EXPECT_EQ(player.currentTeam, kTeamRed);
    EXPECT_THAT(Run(player, {"team"}), ElementsAre(Print("Red Team\n")));

    // From here on the request is dropped without a reply, and the side stays red.
    level.restarted = true;
    EXPECT_THAT(Run(player, {"team", "blue"}), IsEmpty());
    EXPECT_EQ(player.currentTeam, kTeamRed);
}

// Starts in a team game, so that team chat has sides to keep apart; tests of other modes set
// g_gametype again.
class Chat : public ClientCommands {
protected:
    Chat() { engine.Set("g_gametype", "3"); }
};

TEST_F(Chat, LinesReachWhomTheyMay) {
    GameClient& red = engine.AddPlayer(kTeamRed);
    GameClient& mate = engine.AddPlayer(kTeamRed);
    GameClient& blue = engine.AddPlayer(kTeamBlue);
    red.ps.stats[kStatHealth] = 75;
    red.ps.weapon = kWeaponRocketLauncher;
    red.ps.ammo[kWeaponRocketLauncher] = 7;

    EXPECT_THAT(Run(red, {"SAY", "hello", "all"}, blue.Number()),
                ElementsAre("chat \"00 Player0^7\x19: ^2hello all\""));
    // The leading 00 is the sender's client number. #h turns into its health, 75, and #w# into the
    // weapon with its ammunition, 7, in brackets; ^2, ^5 and ^6 colour public, team and private
    // lines.
    EXPECT_THAT(Run(red, {"say_team", "#h", "left,", "#w#"}, mate.Number()),
                ElementsAre("tchat \"00 \x19(Player0^7\x19)\x19: ^575 left, Rocket Launcher [7]\""));
    // Team chat stops at the team, while a tell crosses to client 2, on blue.
    EXPECT_THAT(Run(red, {"say_team", "psst"}, blue.Number()), IsEmpty());
    EXPECT_THAT(Run(red, {"tell", "2", "hi"}, blue.Number()), ElementsAre("chat \"00 \x19[Player0^7\x19]\x19: ^6hi\""));
    EXPECT_THAT(Run(red, {"say"}, blue.Number()), IsEmpty());

    // A quote cannot end the line early.
    EXPECT_THAT(Run(red, {"say", "a\"b"}, blue.Number()), ElementsAre("chat \"00 Player0^7\x19: ^2a b\""));
}

TEST_F(Chat, AMutedPlayerIsHeardOnlyByThoseAboveIt) {
    GameClient& muted = engine.AddPlayer(kTeamRed);
    GameClient& admin = engine.AddPlayer(kTeamBlue);
    GameClient& peer = engine.AddPlayer(kTeamBlue);
    muted.voiceMuted = true;
    admin.privilegeLevel = kPrivilegeAdmin;
    // The typed text reaches nobody: the administrator and the sender see a marker in its place,
    // and a peer without higher rights sees nothing. A private line is dropped even towards the
    // administrator.
    EXPECT_THAT(Run(muted, {"say", "spam"}, admin.Number()), ElementsAre("chat \"00 Player0^7\x19: ^1(muted)\""));
    EXPECT_THAT(Run(muted, {"say", "spam"}, muted.Number()), ElementsAre("chat \"00 Player0^7\x19: ^1(muted)\""));
    EXPECT_THAT(Run(muted, {"say", "spam"}, peer.Number()), IsEmpty());
    EXPECT_THAT(Run(muted, {"tell", "1", "spam"}, admin.Number()), IsEmpty());
}

TEST_F(Chat, ADuelIsQuietForItsPlayers) {
    engine.Set("g_gametype", "1");
    GameClient& duellist = engine.AddPlayer(kTeamFree);
    GameClient& spectator = engine.AddPlayer(kTeamSpectator);
    // While the duel runs, the spectator's line is kept from the duellist; in the warm-up it
    // arrives.
    EXPECT_THAT(Run(spectator, {"say", "go"}, duellist.Number()), IsEmpty());
    level.warmupStamp = kWarmupWaiting;
    EXPECT_THAT(Run(spectator, {"say", "go"}, duellist.Number()), testing::SizeIs(1));
}

TEST_F(Chat, TeamLinesWithoutTeamsAndFromSpectators) {
    engine.Set("g_gametype", "0");
    GameClient& player = engine.AddPlayer(kTeamFree);
    GameClient& other = engine.AddPlayer(kTeamFree);
    GameClient& spectator = engine.AddPlayer(kTeamSpectator);
    GameClient& watcher = engine.AddPlayer(kTeamSpectator);
    player.ps.stats[kStatHealth] = 75;

    // Without teams a player's team line is an ordinary one, its tokens read, and a spectator's stays among the
    // spectators as it was typed.
    EXPECT_THAT(Run(player, {"say_team", "#h"}, other.Number()), ElementsAre("chat \"00 Player0^7\x19: ^275\""));
    EXPECT_THAT(Run(spectator, {"say_team", "#h"}, watcher.Number()),
                ElementsAre("tchat \"02 \x19(Player2^7\x19)\x19: ^5#h\""));
    EXPECT_THAT(Run(spectator, {"say_team", "#h"}, player.Number()), IsEmpty());

    engine.Set("g_gametype", "3");
    // With this off, a spectator's private line reaches another spectator but not a player, while
    // an open line still reaches the player.
    engine.Set("g_teamSpecSayEnable", "0");
    EXPECT_THAT(Run(spectator, {"tell", "0", "psst"}, player.Number()), IsEmpty());
    EXPECT_THAT(Run(spectator, {"tell", "3", "psst"}, watcher.Number()), testing::SizeIs(1));
    EXPECT_THAT(Run(spectator, {"say", "all"}, player.Number()), testing::SizeIs(1));
}

TEST_F(Chat, LongLinesAreCut) {
    GameClient& red = engine.AddPlayer(kTeamRed);
    GameClient& blue = engine.AddPlayer(kTeamBlue);
    const std::vector<std::string> sent = Run(red, {"say", std::string(200, 'x')}, blue.Number());
    ASSERT_EQ(sent.size(), 1u);
    // A limit of 150 leaves 149 of the 200 characters; the name and colour in front are not
    // counted.
    EXPECT_THAT(sent[0], testing::EndsWith("^2" + std::string(149, 'x') + "\""));
    EXPECT_TRUE(engine.Printed("G_Say: truncate at 150 characters\n"));
}

}  // namespace
