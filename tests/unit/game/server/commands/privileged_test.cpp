/*
 * Runs privileged commands as players and as the console, and checks who may use them, what they
 * answer and what they change. Run and Reply send a line through G_ClientCommand for a slot and
 * keep what that slot alone was sent; messages to others stay in engine.commands for the tests to
 * look up. RunFromConsole calls G_RunPrivilegedCommand with a null issuer and gives back the
 * console's text instead. It leaves engine.commands as it was, so a test that counts messages
 * after it has to clear them first. The access list lives outside the fixture, which loads it
 * before each test and saves it afterwards.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "abi/game/configstrings.h"
#include "game/server/commands/access_list.h"
#include "game/server/commands/client_commands.h"
#include "game/server/commands/privileged.h"
#include "game/server/level/level.h"
#include "game/server/match/match_clock.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::ElementsAre;

// The newline is left to the caller, so expected replies spell out their own.
std::string Print(const std::string& text) { return "print \"" + text + "\""; }

/// A running Team Deathmatch with an administrator (0), a moderator (1), two players (2 red, 3 blue) and a spectator.
class Privileged : public testing::Test {
protected:
    Privileged() {
        engine.Set("g_gametype", "3");
        const std::pair<Team, PrivilegeLevel> people[] = {{kTeamRed, kPrivilegeAdmin},
                                                          {kTeamBlue, kPrivilegeModerator},
                                                          {kTeamRed, kPrivilegeNone},
                                                          {kTeamBlue, kPrivilegeNone},
                                                          {kTeamSpectator, kPrivilegeNone}};
        // Slots are handed out in this order, which the constants kAdmin to kSpectator rely on.
        // The account is the slot added to kFirstAccount, so slot 3 owns 76561190000000003.
        for (const auto& [team, standing] : people) {
            GameClient& client = engine.AddPlayer(team);
            client.privilegeLevel = standing;
            engine.accounts[client.Number()] = kFirstAccount + client.Number();
        }
        G_LoadAccessList();
    }

    // The body runs before the members are destroyed, so the engine is still there to take the
    // file.
    ~Privileged() override { G_SaveAccessList(); }

    /// What the issuer was sent in answer.
    std::vector<std::string> Run(int issuer, std::vector<std::string> words) {
        engine.arguments = std::move(words);
        engine.commands.clear();
        G_ClientCommand(issuer);
        std::vector<std::string> replies;
        for (const FakeEngine::Command& command : engine.commands) {
            if (command.client == issuer) replies.push_back(command.text);
        }
        return replies;
    }

    std::string Reply(int issuer, std::vector<std::string> words) {
        const std::vector<std::string> replies = Run(issuer, std::move(words));
        return replies.empty() ? "" : replies.front();
    }

    /// What the console printed.
    std::string RunFromConsole(std::vector<std::string> words) {
        engine.arguments = std::move(words);
        engine.console.clear();
        EXPECT_TRUE(G_RunPrivilegedCommand(nullptr, engine.arguments[0]));
        return engine.console;
    }

    static constexpr uint64_t kFirstAccount = 76561190000000000;
    static constexpr int kAdmin = 0;
    static constexpr int kModerator = 1;
    static constexpr int kRed = 2;
    static constexpr int kBlue = 3;
    static constexpr int kSpectator = 4;

    FakeEngine engine;
};

TEST_F(Privileged, EachCommandAsksForItsLevel) {
    const std::string refusal = Print("You do not have the privileges required to use this command\n");
    // The name is matched without regard to case: MUTE gets the same refusal. A plain player may
    // use timeout, so it reaches that command's own check instead. rcon is turned away as unknown
    // even for an administrator, although the list below names it.
    const struct {
        int issuer;
        std::vector<std::string> words;
        std::string reply;
    } cases[] = {
        {kRed, {"pause"}, refusal},
        {kRed, {"MUTE", "3"}, refusal},
        {kRed, {"opsay", "hi"}, refusal},
        {kModerator, {"addadmin", "2"}, refusal},
        {kModerator, {"demote", "0"}, refusal},
        {kRed, {"timeout"}, Print("Timeouts are not enabled on this server.\n")},
        {kAdmin, {"rcon", "quit"}, Print("unknown cmd rcon\n")},
    };
    for (const auto& test : cases) EXPECT_EQ(Reply(test.issuer, test.words), test.reply) << test.words[0];

    EXPECT_THAT(Run(kRed, {"?"}),
                ElementsAre(Print("?\n"), Print("players^3 show currently connected players and their status\n"),
                            Print("timeout^3 call a time out, temporarily pausing the game\n"),
                            Print("timein^3 call a time in, unpausing the game\n")));
    EXPECT_EQ(Run(kModerator, {"?"}).size(), 21u);
    const std::vector<std::string> all = Run(kAdmin, {"?"});
    ASSERT_EQ(all.size(), 25u);
    EXPECT_EQ(all.back(), Print("rcon <command> ^3run command on server\n"));
    // Each line keeps its newline inside the print quotes, so counting newlines counts lines, and
    // the console gets the same 25 as an administrator.
    const std::string listing = RunFromConsole({"?"});
    EXPECT_EQ(std::ranges::count(listing, '\n'), 25);
    EXPECT_THAT(listing, testing::HasSubstr("print \"rcon <command> ^3run command on server\n\""));
}

TEST_F(Privileged, ArgumentsAreCheckedBeforeAnythingHappens) {
    // Five people fill slots 0 to 4, so 6 is empty, and 2x isn't read as 2. Red is accepted as a
    // word, so that refusal comes from the team the player is already on. The moderator can ban
    // neither the administrator nor its own slot. Unbanning refuses an account that is listed with
    // another standing, but reports success for 12345, which the test never listed.
    const struct {
        std::vector<std::string> words;
        const char* reply;
    } cases[] = {
        {{"mute"}, "Missing PlayerID (use \\players for a list)\n"},
        {{"mute", "9"}, "Invalid PlayerID (use \\players for a list)\n"},
        {{"mute", "6"}, "Invalid PlayerID (use \\players for a list)\n"},
        {{"mute", "2x"}, "Invalid PlayerID (use \\players for a list)\n"},
        {{"put", "2"}, "Missing TeamName\n"},
        {{"put", "2", "free"}, "Invalid TeamName (use R/B/S)\n"},
        {{"put", "2", "Red"}, "Player2 is already on the RED team\n"},
        {{"put", "4", "s"}, "Player4 is already on the SPECTATOR team\n"},
        {{"lock", "x"}, "Invalid TeamName (use R/B/S)\n"},
        {{"ban", "0"}, "Can not kick admins.\n"},
        {{"tempban", "1"}, "Can not kick admins.\n"},
        {{"unban", "12x"}, "Invalid account\n"},
        {{"unban", "76561190000000001"}, "Invalid account\n"},
        {{"unban", "12345"}, "12345 has been unbanned\n"},
        {{"allready"}, "This command can not be used while a match is in progress\n"},
    };
    // Puts the moderator's account in the list itself, not just in the client, so that unban meets
    // an entry that isn't a ban. The last check shows that the entry outlives the refusal.
    G_AccessSet(kFirstAccount + kModerator, kPrivilegeModerator, false);
    for (const auto& test : cases) EXPECT_EQ(Reply(kModerator, test.words), Print(test.reply)) << test.words[0];

    engine.Set("g_gametype", "0");
    EXPECT_EQ(Reply(kModerator, {"put", "2", "r"}), Print("Invalid TeamName (use F/S)\n"));
    EXPECT_EQ(G_AccessLevelOfAccount(kFirstAccount + kModerator), kPrivilegeModerator);
}

TEST_F(Privileged, ADuelTakesAThirdPlayerOnlyWhileItWaits) {
    engine.Set("g_gametype", "1");
    level.nonSpectatorCount = 2;
    EXPECT_EQ(Reply(kModerator, {"put", "4", "f"}), Print("A maximum of two players are allowed in the match.\n"));
    EXPECT_EQ(gameClients[kSpectator].currentTeam, kTeamSpectator);
    // While the match waits, the reply is only a warning: it tells why the start is held up, yet
    // the player is moved.
    level.warmupStamp = kWarmupWaiting;
    EXPECT_EQ(Reply(kModerator, {"put", "4", "f"}),
              Print("The match cannot begin until only two players are in the match.\n"));
    EXPECT_EQ(gameClients[kSpectator].currentTeam, kTeamFree);
}

TEST_F(Privileged, TeamLocksAnnounceOnlyWhatChanged) {
    // No team letter means both teams. A lock that changes nothing sends nothing at all, not even
    // to the issuer.
    Run(kModerator, {"lock"});
    EXPECT_TRUE(engine.Sent("The RED team is now locked\n"));
    EXPECT_TRUE(engine.Sent("The BLUE team is now locked\n"));
    Run(kModerator, {"lock", "r"});
    EXPECT_TRUE(engine.commands.empty());
    Run(kModerator, {"unlock", "B"});
    EXPECT_THAT(engine.commands, testing::SizeIs(1));
    EXPECT_TRUE(engine.Sent("The BLUE team is now unlocked\n"));
    EXPECT_TRUE(level.teamLocked[kTeamRed]);
    EXPECT_FALSE(level.teamLocked[kTeamBlue]);
}

TEST_F(Privileged, MutingAndBanningRespectStanding) {
    // A moderator's mute doesn't touch an administrator, while the reverse works. A muted
    // moderator can still lift its own mute.
    Run(kModerator, {"mute", "0"});
    EXPECT_FALSE(gameClients[kAdmin].voiceMuted);
    Run(kModerator, {"mute", "2"});
    EXPECT_TRUE(gameClients[kRed].voiceMuted);
    EXPECT_TRUE(engine.Sent("Player2 has been muted\n"));
    Run(kAdmin, {"mute", "1"});
    EXPECT_TRUE(gameClients[kModerator].voiceMuted);
    Run(kModerator, {"unmute", "1"});
    EXPECT_FALSE(gameClients[kModerator].voiceMuted);

    // Both players are dropped, but just the permanent ban reaches the file: account 2 counts as
    // banned in memory and is absent from the saved text.
    Run(kModerator, {"tempban", "2"});
    Run(kModerator, {"ban", "3"});
    ASSERT_EQ(engine.disconnects.size(), 2u);
    EXPECT_EQ(engine.disconnects[0].client, kRed);
    EXPECT_EQ(engine.disconnects[0].text, "was kicked");
    EXPECT_EQ(G_AccessLevelOfAccount(kFirstAccount + kRed), kPrivilegeBanned);
    G_SaveAccessList();
    EXPECT_EQ(engine.files["access.txt"], "76561190000000003|ban\r\n");
}

TEST_F(Privileged, PrivilegesAreGrantedAndTakenByLevel) {
    Run(kAdmin, {"addmod", "2"});
    EXPECT_EQ(gameClients[kRed].privilegeLevel, kPrivilegeModerator);
    EXPECT_TRUE(engine.Sent("Player2 has become a moderator\n"));
    EXPECT_EQ(engine.commands.back().client, kRed);
    EXPECT_EQ(engine.commands.back().text, "priv 1");
    Run(kAdmin, {"addmod", "2"});
    EXPECT_TRUE(engine.commands.empty());

    Run(kAdmin, {"addadmin", "3"});
    EXPECT_TRUE(engine.Sent("Player3 has become an administrator\n"));
    // An administrator can't demote another one, since the target has to stand below the issuer.
    EXPECT_EQ(Reply(kAdmin, {"demote", "3"}), Print("Can not demote someone at or above your level.\n"));
    Run(kAdmin, {"demote", "2"});
    EXPECT_TRUE(engine.Sent("Player2 has had their privileges removed\n"));
    EXPECT_EQ(gameClients[kRed].privilegeLevel, kPrivilegeNone);

    // A banned player is demoted out of the list.
    G_AccessSet(kFirstAccount + kSpectator, kPrivilegeBanned, false);
    // The standing is kept twice, in the list by account and in the client, so both are set here
    // and demote has to clear both.
    gameClients[kSpectator].privilegeLevel = kPrivilegeBanned;
    Run(kAdmin, {"demote", "4"});
    EXPECT_EQ(gameClients[kSpectator].privilegeLevel, kPrivilegeNone);
    G_SaveAccessList();
    EXPECT_EQ(engine.files["access.txt"], "76561190000000003|admin\r\n");
}

TEST_F(Privileged, TheAccessListComesInPagesOfTwenty) {
    for (uint64_t account = 1; account <= 20; ++account) G_AccessSet(account, kPrivilegeModerator, account == 20);
    const std::vector<std::string> first = Run(kModerator, {"listaccess"});
    // Two heading lines and twenty entries make 22. An exactly full page still counts another one
    // after it, so page 2 exists and holds just its heading. Numbers outside the range are pulled
    // in: 7 shows page 2, and -3 shows a full first page.
    ASSERT_EQ(first.size(), 22u);
    EXPECT_EQ(first[0], Print("Access List: Page 1 of 2\n"));
    EXPECT_EQ(first[1], Print("=============================\n"));
    EXPECT_EQ(first[2], Print("1 MOD    PERM\n"));
    EXPECT_EQ(first[21], Print("20 MOD    TEMP\n"));
    EXPECT_THAT(Run(kModerator, {"listaccess", "7"}),
                ElementsAre(Print("Access List: Page 2 of 2\n"), Print("=============================\n")));
    EXPECT_EQ(Run(kModerator, {"listaccess", "-3"}).size(), 22u);
}

TEST_F(Privileged, TheConsoleAndPlayersShareAPause) {
    engine.Set("g_timeoutCount", "1");
    EXPECT_EQ(RunFromConsole({"pause"}), "");
    EXPECT_TRUE(engine.Sent("pcp \"The server has paused the match\n\""));
    EXPECT_EQ(engine.configstrings[kConfigPauseEnd], "0");
    EXPECT_EQ(Reply(kModerator, {"pause"}), Print("You have taken ownership of the current timeout\n"));
    EXPECT_EQ(Reply(kModerator, {"unpause"}), Print("You did not call the current timeout\n"));
    RunFromConsole({"timein"});
    EXPECT_TRUE(engine.Sent("pcp \"The server has called timein\n\""));
    // A time-in doesn't end the pause at once but leaves five seconds of it.
    EXPECT_EQ(level.timeoutEnd, level.levelTime + 5000);
    // Within the last five seconds a time-in has nothing to shorten.
    engine.commands.clear();
    // The console runner doesn't clear the messages, so the line above does; otherwise the earlier
    // time-in would be counted.
    RunFromConsole({"timein"});
    EXPECT_TRUE(engine.commands.empty());
}

TEST_F(Privileged, ATimeoutCalledDuringAPauseLengthensThePauseAsAWhole) {
    GameClient& red = gameClients[kRed];
    constexpr int kQuadLeft = 30000;
    // A power-up is stored as the time it ends, so it has to be moved on by the length of the
    // pause to keep its 30 seconds.
    red.ps.powerups[kPowerupQuad] = level.levelTime + kQuadLeft;
    RunFromConsole({"pause"});
    const int start = level.timeoutStart;
    level.levelTime += 10000;
    RunFromConsole({"timeout"});
    // The second call keeps the first start. Were the start moved to the second call, the ten
    // seconds already paused would be lost and the quad would come out with 20000 left.
    EXPECT_EQ(engine.configstrings[kConfigPauseStart], std::to_string(start));

    level.levelTime = level.timeoutEnd;
    G_CheckTimeoutEnd();
    EXPECT_EQ(red.ps.powerups[kPowerupQuad] - level.levelTime, kQuadLeft);
}

TEST_F(Privileged, EachTeamHasItsTimeouts) {
    engine.Set("g_timeoutCount", "1");
    EXPECT_EQ(Reply(kSpectator, {"timeout"}), "");
    Run(kRed, {"timeout"});
    EXPECT_TRUE(engine.Sent("pcp \"Player2 has called timeout (60s)\n\""));
    EXPECT_EQ(engine.configstrings[kConfigPauseStart], std::to_string(level.levelTime));
    EXPECT_EQ(engine.configstrings[kConfigPauseEnd], std::to_string(level.levelTime + 60000));
    EXPECT_EQ(engine.configstrings[kConfigRedTimeouts], "0");
    EXPECT_EQ(engine.configstrings[kConfigBlueTimeouts], "1");
    EXPECT_EQ(Reply(kBlue, {"timein"}), Print("You did not call the current timeout\n"));
    // The moderator plays for blue like the player just refused, so it is the standing that lets
    // it end red's timeout.
    Run(kModerator, {"timein"});
    EXPECT_TRUE(engine.Sent("pcp \"Player1 has called timein\n\""));

    // Ends the pause directly, without the five seconds of a time-in. The administrator is on red,
    // whose one timeout is spent.
    level.timeoutStart = level.timeoutEnd = 0;
    EXPECT_EQ(Reply(kAdmin, {"timeout"}), Print("Your team has no timeouts left to call\n"));
    level.warmupStamp = kWarmupWaiting;
    EXPECT_EQ(Reply(kBlue, {"timeout"}), Print("This command can not be used during warmup\n"));
    // The refusal during warmup comes before anything is spent, so blue keeps its timeout.
    EXPECT_EQ(level.teamTimeoutsUsed[kTeamBlue], 0);
}

TEST_F(Privileged, AbortAndAllReadyKnowTheMatchPhase) {
    // A start that isn't 0 marks the pause, and setting it back to 0 is enough for abort to go
    // ahead.
    level.timeoutStart = level.levelTime;
    EXPECT_EQ(Reply(kModerator, {"abort"}),
              Print("Match is currently paused. You must unpause before aborting the match.\n"));
    level.timeoutStart = 0;
    Run(kModerator, {"abort"});
    EXPECT_TRUE(engine.Sent("pcp \"Player1 has aborted the match\n\""));
    EXPECT_EQ(engine.configstrings[kConfigWarmup], "\\time\\-1");
    EXPECT_EQ(engine.Cvar("g_gameState"), "PRE_GAME");
    EXPECT_EQ(engine.commandBuffer, "map_restart 3\n");

    // The abort has put the level in warmup, which rules out a second abort but is what allready
    // needs.
    EXPECT_EQ(Reply(kModerator, {"abort"}), Print("This command can not be used during warmup\n"));
    Run(kModerator, {"allready"});
    for (const GameClient& client : G_ConnectedClients()) EXPECT_TRUE(client.exitReady);
    level.intermissionStartedAt = level.levelTime;
    EXPECT_EQ(Reply(kModerator, {"allready"}), Print("This command can not be used during intermission\n"));
}

TEST_F(Privileged, ScoresAndTheClockMayBeSet) {
    Run(kModerator, {"addscore", "2", "5"});
    EXPECT_TRUE(engine.Sent("pcp \"Player score adjusted.\n\""));
    EXPECT_TRUE(engine.Sent("Player2 has had their score increased by 5.\n"));
    EXPECT_EQ(gameClients[kRed].Score(), 5);
    // One more point would pass the largest int, so 1 is ignored, as are a word and 0; none of
    // them brings a message.
    gameClients[kRed].ps.persistant[kPersistScore] = INT32_MAX;
    for (const char* amount : {"1", "x", "0"}) {
        Run(kModerator, {"addscore", "2", amount});
        EXPECT_TRUE(engine.commands.empty()) << amount;
    }

    Run(kModerator, {"addteamscore", "b", "-3"});
    EXPECT_TRUE(engine.Sent("pcp \"Team score adjusted.\n\""));
    EXPECT_TRUE(engine.Sent("Blue Team has had their score decreased by -3.\n"));
    EXPECT_EQ(level.teamScores[kTeamBlue], -3);

    Run(kModerator, {"setmatchtime", "90"});
    EXPECT_TRUE(engine.Sent("pcp \"Match time has been set to 1:30.\n\""));
    // The match time is set by moving the start back: 90 seconds put it 90000 ms before now.
    EXPECT_EQ(level.startTime, level.levelTime - 90000);
    EXPECT_EQ(engine.configstrings[kConfigLevelStartTime], std::to_string(level.startTime));
    // In milliseconds 2147484 seconds are 2147484000, just over the int limit of 2147483647, so
    // the value is ignored like a negative or unreadable one.
    for (const char* seconds : {"-1", "2147484", "soon"}) {
        Run(kModerator, {"setmatchtime", seconds});
        EXPECT_TRUE(engine.commands.empty()) << seconds;
    }
}

TEST_F(Privileged, ListingAndTalkingToEveryone) {
    EXPECT_THAT(Run(kRed, {"players"}),
                ElementsAre(Print(" 0 76561190000000000 A Player0\n"), Print(" 1 76561190000000001 M Player1\n"),
                            Print(" 2 76561190000000002   Player2\n"), Print(" 3 76561190000000003   Player3\n"),
                            Print(" 4 76561190000000004   Player4\n")));
    // A quote inside the message would end the quoted text early, so quotes and newlines become
    // spaces: the joining space and the one for the quote make two before "at".
    Run(kModerator, {"opsay", "meet", "\"at\nnoon\""});
    EXPECT_TRUE(engine.Sent("print \"<@Player1^7> meet  at noon \n\""));
    RunFromConsole({"opsay", "restart soon"});
    EXPECT_TRUE(engine.Sent("print \"<@server^7> restart soon\n\""));
    EXPECT_EQ(RunFromConsole({"mute"}), "print \"Missing PlayerID (use \\players for a list)\n\"");
}

}  // namespace
