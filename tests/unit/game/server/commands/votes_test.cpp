/*
 * Calls votes and answers them as players, moves the clock, and checks what is refused, what
 * passes and what is then carried out. Run sends a line through G_ClientCommand and keeps messages
 * to that client or to everybody, so news of a vote counts as an answer too. Pass advances
 * level.levelTime and lets G_CheckVote judge the vote. A vote has two stages: level.voteStartedAt
 * is set while it runs, and after it passes level.voteExecuteAt is set until its command is
 * carried out. This state is global, so a vote left running blocks the next call.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "abi/game/configstrings.h"
#include "abi/game/shared_entity.h"
#include "game/server/commands/client_commands.h"
#include "game/server/commands/votes.h"
#include "game/server/level/level.h"
#include "game/server/match/map_vote.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

constexpr size_t kMapFileSize = 4096;

// Adds the newline itself. The refusals of a team size below the headcount have none, so their
// test writes them out in full.
std::string Print(const std::string& text) { return "print \"" + text + "\n\""; }

/// Two red players, one blue and a red bot, in a running Team Deathmatch that allows votes mid-game.
class Votes : public testing::Test {
protected:
    Votes() {
        engine.Set("g_gametype", "3");
        engine.Set("g_allowVoteMidGame", "1");
        engine.files["maps/yard.bsp"] = std::string(kMapFileSize, 'x');
        // The slots come out as 0 and 1 for red, 2 for blue and 3 for the bot, and the tests count
        // on that.
        caller = &engine.AddPlayer(kTeamRed);
        engine.AddPlayer(kTeamRed);
        engine.AddPlayer(kTeamBlue);
        engine.AddPlayer(kTeamRed).Entity().serverFlags |= kSendIsBot;
    }

    /// What the client was sent in answer to its command.
    std::vector<std::string> Run(const GameClient& client, std::vector<std::string> words) {
        engine.arguments = std::move(words);
        engine.commands.clear();
        G_ClientCommand(client.Number());
        std::vector<std::string> replies;
        for (const FakeEngine::Command& command : engine.commands) {
            if (command.client == client.Number() || command.client == kAllClients) replies.push_back(command.text);
        }
        return replies;
    }

    std::string FirstReply(const GameClient& client, std::vector<std::string> words) {
        const std::vector<std::string> replies = Run(client, std::move(words));
        return replies.empty() ? "" : replies.front();
    }

    void Pass(int msec) {
        level.levelTime += msec;
        G_CheckVote();
    }

    FakeEngine engine;
    GameClient* caller = nullptr;
};

TEST_F(Votes, EachKindChecksItsParameter) {
    // fraglimit shows two stages of checking: x is no integer, while -5 is one but is refused as a
    // vote string. A semicolon or a newline, which could begin another command, is refused too.
    // The display repeats the caller's word for kick, but clientkick turns the number 2 into the
    // name Player2.
    const struct {
        std::vector<std::string> words;
        const char* reply;  ///< Null for a vote that starts.
        const char* display = "";
    } cases[] = {
        {{"callvote", "map"}, "Missing map name."},
        {{"callvote", "map", "nowhere"}, "Map does not exist."},
        {{"callvote", "map", "yard", "ctf"}, "Factory does not exist."},
        {{"callvote", "map", "yard;quit"}, "Invalid vote string."},
        {{"callvote", "map", "yard", "ffa\nquit"}, "Invalid vote string."},
        {{"callvote", "nextmap"}, "No nextmap is currently set."},
        {{"callvote", "kick"}, "Missing player name."},
        {{"callvote", "kick", "Nobody"}, "Player Nobody is not on the server."},
        {{"callvote", "clientkick"}, "Missing player id."},
        {{"callvote", "clientkick", "x1"}, "Invalid player id, parameter must be an integer."},
        {{"callvote", "clientkick", "7"}, "Invalid player id."},
        {{"callvote", "timelimit"}, "Missing desired timelimit."},
        {{"callvote", "timelimit", "ten"}, "Invalid desired timelimit, parameter must be an integer in minutes."},
        {{"callvote", "fraglimit"}, "Missing desired fraglimit."},
        {{"callvote", "fraglimit", "-5"}, "Invalid vote string."},
        {{"callvote", "fraglimit", "x"}, "Invalid desired fraglimit, parameter must be an integer."},
        {{"callvote", "weaprespawn"}, "Missing desired weapon respawn time."},
        {{"callvote", "weaprespawn", "x"}, "Invalid desired weapon respawn time, parameter must be an integer."},
        {{"callvote", "teamsize"}, "Missing desired teamsize."},
        {{"callvote", "teamsize", "x"}, "Invalid desired teamsize, parameter must be an integer."},
        {{"callvote", "teamsize", "5"}, "Invalid team size. (Valid Range: 1 - 4)"},
        {{"callvote", "teamsize", "99"}, "Invalid team size. (Valid Range: 1 - 8)"},
        {{"callvote", "shuffle", "now"}, "Voting to shuffle the teams is only permitted during warmup."},
        {{"callvote", "cointoss", "edge"}, "Valid cointoss parameters are:    ^5heads    ^5tails ^7"},
        {{"callvote", "random"}, "Invalid upper limit, parameter must be an integer."},
        {{"callvote", "random", "101"}, "Invalid upper limit. (Valid Range: 2 - 100)"},
        {{"callvote", "random", "1"}, "Invalid upper limit. (Valid Range: 2 - 100)"},
        {{"callvote", "loadouts", "on"}, "Voting to alter loadouts is only allowed during the warm up period."},
        {{"callvote", "ammo", "weap"}, "Voting to alter the ammo system is only allowed during the warm up period."},
        {{"callvote", "timers", "off"}, "Voting to alter the item timers is only allowed during the warm up period."},
        {{"callvote", "blah"}, "^3Callvote commands:"},
        {{"callvote", "map", "yard"}, nullptr, "map yard"},
        {{"callvote", "MAP_RESTART"}, nullptr, "map_restart \"\""},
        {{"callvote", "kick", "player1"}, nullptr, "kick \"player1\""},
        {{"callvote", "clientkick", "2"}, nullptr, "kick Player2"},
        {{"callvote", "timelimit", "15"}, nullptr, "timelimit \"15\""},
        {{"callvote", "teamsize", "0"}, nullptr, "teamsize \"0\""},
        {{"callvote", "cointoss", "Heads"}, nullptr, "cointoss \"Heads\""},
        {{"callvote", "random", "6"}, nullptr, "random \"6\""},
    };
    for (const auto& test : cases) {
        // A row that starts a vote would otherwise have the next one refused as already in
        // progress.
        G_ClearVote();
        const std::string reply = FirstReply(*caller, test.words);
        if (test.reply) {
            EXPECT_EQ(reply, Print(test.reply)) << test.words[1];
            EXPECT_EQ(level.voteStartedAt, 0) << test.words[1];
        } else {
            EXPECT_EQ(reply, Print("Player0 called a vote.")) << test.words[1];
            EXPECT_EQ(engine.configstrings[kConfigVoteText], test.display);
        }
    }
}

TEST_F(Votes, AMapThatTheVotedGameTypeCannotBePlayedOnIsRefused) {
    engine.files["maps/court.bsp"] = std::string(kMapFileSize, 'x');
    engine.imports.IsKnownFactory = [](const char* name) -> int {
        return name == std::string_view("ctf") || name == std::string_view("tdm");
    };
    // Court is made for Capture the Flag only, and Team Deathmatch is being played.
    engine.imports.IsMapUnsupported = [](const char* map, const char* factory) -> int {
        return map == std::string_view("court") && factory != std::string_view("ctf");
    };
    // Without a factory the current game type counts, so court alone is refused just as with tdm.
    // Naming ctf lets it through.
    const struct {
        std::vector<std::string> words;
        const char* command;  ///< Null for a refused vote.
    } cases[] = {
        {{"callvote", "map", "court"}, nullptr},
        {{"callvote", "map", "court", "tdm"}, nullptr},
        {{"callvote", "map", "court", "ctf"}, "map court ctf"},
        {{"callvote", "map", "yard"}, "map yard"},
    };
    for (const auto& test : cases) {
        G_ClearVote();
        const std::vector<std::string> replies = Run(*caller, test.words);
        ASSERT_FALSE(replies.empty());
        if (test.command) {
            EXPECT_EQ(replies.front(), Print("Player0 called a vote.")) << test.command;
            EXPECT_STREQ(level.voteCommandText, test.command);
        } else {
            // The whole list is compared, so the refusal must be the only message and no vote is
            // announced.
            EXPECT_EQ(replies, std::vector{Print("Map not supported for this gametype.")}) << test.words.back();
            EXPECT_EQ(level.voteStartedAt, 0);
        }
    }
}

TEST_F(Votes, AKickByNameTakesThePlayerThatWasChecked) {
    // The name is turned into a slot when the vote is called. The stored command is clientkick 1,
    // so a name that changes hands before the vote ends can't send the kick to somebody else.
    Run(*caller, {"callvote", "kick", "PLAYER1"});
    EXPECT_STREQ(level.voteCommandText, "clientkick 1");

    gameClients[1].privilegeLevel = kPrivilegeAdmin;
    G_ClearVote();
    EXPECT_EQ(FirstReply(*caller, {"callvote", "kick", "Player1"}),
              Print("Voting to kick a server admin is not allowed."));
    EXPECT_EQ(FirstReply(*caller, {"callvote", "clientkick", "1"}),
              Print("Voting to kick a server admin is not allowed."));
}

TEST_F(Votes, ATeamSizeBelowATeamsHeadcountIsRefused) {
    EXPECT_EQ(FirstReply(*caller, {"callvote", "teamsize", "1"}),
              "print \"^1Red Team has more than 1 players. Players must leave the team before this teamsize can be "
              "set.^7\"");
    engine.Set("g_gametype", "0");
    // The bot counts as well: four connected players are more than 3, while the three people alone
    // would not be.
    for (GameClient& client : G_ConnectedClients()) client.currentTeam = kTeamFree;
    EXPECT_EQ(FirstReply(*caller, {"callvote", "teamsize", "3"}),
              "print \"^1The arena has more than 3 players. Players must leave before this teamsize can be set.^7\"");
    engine.Set("g_gametype", "1");
    EXPECT_EQ(FirstReply(*caller, {"callvote", "teamsize", "3"}), Print("Teamsize is not available in Duel."));
}

TEST_F(Votes, OnlyTheRightCallerMayCallAVote) {
    GameClient& spectator = engine.AddPlayer(kTeamSpectator);
    // g_voteDelay is a point on the level clock in milliseconds, and the reply gives the time left
    // until then in seconds with one decimal.
    const struct {
        const char* setting;
        const char* value;
        GameClient* who;
        const char* reply;
    } cases[] = {
        {"g_voteDelay", "12345", caller, "Voting will be allowed in 2.3 seconds."},
        {"g_training", "1", caller, "Voting is not allowed in training."},
        {"g_allowVote", "0", caller, "Public voting is not allowed here."},
        {"g_voteLimit", "1", caller, "You have called the maximum number of votes."},
        {"g_allowSpecVote", "0", &spectator, "Not allowed to call a vote as spectator."},
        {"g_allowVoteMidGame", "0", caller, "Voting is only allowed during the warm up period."},
        {"g_voteFlags", "16", caller, "Voting to kick a player is disabled on this server."},
    };
    caller->votesCalled = 1;
    for (const auto& test : cases) {
        // The old value is put back at the end of the row, so that each row is refused for its own
        // setting alone.
        const std::string old = engine.Cvar(test.setting);
        engine.Set(test.setting, test.value);
        EXPECT_EQ(FirstReply(*test.who, {"callvote", "kick", "Player1"}), Print(test.reply)) << test.setting;
        // Moderators are held back by the clock and by training only.
        test.who->privilegeLevel = kPrivilegeModerator;
        const std::string privileged = FirstReply(*test.who, {"callvote", "kick", "Player1"});
        // In the other rows the moderator's call gets past the setting and may start a vote, which
        // is why the vote is cleared below.
        const bool holdsForAll =
            test.setting == std::string("g_voteDelay") || test.setting == std::string("g_training");
        EXPECT_EQ(privileged == Print(test.reply), holdsForAll) << test.setting;
        test.who->privilegeLevel = kPrivilegeNone;
        G_ClearVote();
        engine.Set(test.setting, old);
    }
    Run(*caller, {"callvote", "map_restart"});
    EXPECT_EQ(FirstReply(gameClients[1], {"callvote", "map_restart"}), Print("A vote is already in progress."));
}

TEST_F(Votes, AMajorityPassesAndTheCommandRunsLater) {
    GameClient& second = gameClients[1];
    GameClient& third = gameClients[2];
    engine.AddPlayer(kTeamBlue);  // Four human voters; the bot has no say.
    Run(*caller, {"callvote", "timelimit", "20"});
    // Calling a vote counts as the caller's yes, so a second answer is refused.
    EXPECT_EQ(FirstReply(*caller, {"vote", "yes"}), Print("Vote already cast."));
    EXPECT_EQ(FirstReply(gameClients[3], {"vote", "yes"}), Print("You may not participate in this vote."));

    EXPECT_EQ(FirstReply(second, {"vote", "y"}), Print("Vote cast."));
    Pass(1);
    EXPECT_NE(level.voteStartedAt, 0);  // Two of four is no majority.
    EXPECT_EQ(engine.configstrings[kConfigVoteYes], "2");
    // The third yes makes three of four. A passed vote stops running at once, but its command
    // waits: after 3000 ms the buffer is still empty, and one more millisecond sends it.
    Run(third, {"vote", "1"});
    Pass(1);
    EXPECT_TRUE(engine.Sent("Vote passed."));
    EXPECT_EQ(level.voteStartedAt, 0);
    Pass(3000);
    EXPECT_EQ(engine.commandBuffer, "");
    Pass(1);
    EXPECT_EQ(engine.commandBuffer, "timelimit \"20\"\n");
    EXPECT_EQ(caller->votesCalled, 1);
}

TEST_F(Votes, HalfSayingNoFailsAVoteAndSilenceFailsItInTime) {
    // Again four people may vote. The caller's yes stands against one no, and then "vote" without
    // a word counts as a second no. Two of four are enough to fail, because yes could no longer
    // reach more than half.
    engine.AddPlayer(kTeamBlue);
    Run(*caller, {"callvote", "fraglimit", "30"});
    Run(gameClients[1], {"vote", "no"});
    Pass(1);
    EXPECT_NE(level.voteStartedAt, 0);
    Run(gameClients[2], {"vote"});
    Pass(1);
    EXPECT_TRUE(engine.Sent("Vote failed."));
    EXPECT_EQ(FirstReply(gameClients[1], {"vote", "yes"}), Print("No vote in progress."));

    Run(*caller, {"callvote", "fraglimit", "30"});
    // With just the caller's yes the vote stays open for 30000 ms: at 29999 it still runs.
    Pass(29999);
    EXPECT_NE(level.voteStartedAt, 0);
    Pass(1);
    EXPECT_EQ(level.voteStartedAt, 0);
    EXPECT_EQ(engine.commandBuffer, "");
}

TEST_F(Votes, APrivilegedAnswerDecidesAtOnce) {
    GameClient& moderator = gameClients[2];
    moderator.privilegeLevel = kPrivilegeModerator;
    Run(*caller, {"callvote", "map_restart"});
    // One no from a moderator ends a vote that ordinary counting would keep open, at one yes and
    // one no out of three.
    Run(moderator, {"vote", "no"});
    Pass(1);
    EXPECT_TRUE(engine.Sent("Player2 vetoed the vote."));
    EXPECT_TRUE(engine.Sent("Vote failed."));

    Run(*caller, {"callvote", "map_restart"});
    // The answer is acted on by the check and not by the command, so the last word before Pass
    // counts. An ordinary player would be told that the vote was already cast.
    Run(moderator, {"vote", "no"});
    Run(moderator, {"vote", "yes"});  // It may change its mind.
    Pass(1);
    EXPECT_TRUE(engine.Sent("Player2 passed the vote."));
}

TEST_F(Votes, ACountdownSwallowsANewVoteAndEndsARunningOne) {
    Run(*caller, {"callvote", "map_restart"});
    // A warmup stamp ahead of the clock is a countdown. It ends the running vote, and a call made
    // during it starts nothing yet still counts among the caller's votes.
    level.warmupStamp = level.levelTime + 5000;
    Pass(1);
    EXPECT_TRUE(engine.Sent("Voting time has expired."));

    Run(*caller, {"callvote", "map_restart"});
    EXPECT_EQ(level.voteStartedAt, 0);
    EXPECT_EQ(caller->votesCalled, 2);
}

TEST_F(Votes, SomeKindsAreCarriedOutByTheGame) {
    // Three red against one blue cannot start: the warm-up goes on.
    level.warmupStamp = kWarmupWaiting;
    engine.Set("g_doWarmup", "1");
    // An empty command means that the game does the work itself: a coin or number is announced, or
    // a setting is changed. A random vote up to 2 is shown as a coin toss, and the ammo vote
    // restarts the map besides changing its setting.
    const struct {
        std::vector<std::string> words;
        const char* news;
        const char* command;
    } cases[] = {
        {{"callvote", "cointoss"}, "^3The coin is: ^5", ""},
        {{"callvote", "random", "2"}, "^3The coin is: ^5", ""},
        {{"callvote", "random", "6"}, "^3Random number is: ^5", ""},
        {{"callvote", "loadouts", "ON"}, nullptr, ""},
        {{"callvote", "ammo", "global"}, nullptr, "map_restart 0\n"},
        {{"callvote", "weaprespawn", "7"}, nullptr, ""},
        {{"callvote", "map", "yard"}, nullptr, "map yard\n"},
    };
    for (const auto& test : cases) {
        engine.commandBuffer.clear();
        Run(*caller, test.words);
        ASSERT_NE(level.voteStartedAt, 0) << test.words[1];
        // The caller and this yes make two of three people, a majority, as the bot isn't counted.
        Run(gameClients[1], {"vote", "yes"});
        Pass(1);
        // Drops the news of the vote passing, so that what is found after the next Pass comes from
        // carrying it out.
        engine.commands.clear();
        Pass(3001);
        EXPECT_EQ(engine.commandBuffer, test.command) << test.words[1];
        EXPECT_TRUE(!test.news || engine.Sent(test.news)) << test.words[1];
    }
    EXPECT_EQ(engine.Cvar("g_loadout"), "1");
    EXPECT_EQ(engine.Cvar("g_ammoPack"), "1");
    EXPECT_EQ(engine.Cvar("g_weaponRespawn"), "7");
}

TEST_F(Votes, ANewCallFirstCarriesOutAPassedVoteThatIsDue) {
    Run(*caller, {"callvote", "cointoss"});
    Run(gameClients[1], {"vote", "yes"});
    Pass(1);
    ASSERT_NE(level.voteExecuteAt, 0);
    // The call comes in before the frame that would carry out the coin toss.
    level.levelTime = level.voteExecuteAt;
    // A new vote takes over level.voteCommandText, so the due one has to be carried out before.
    // The coin toss needs no engine command, hence the empty buffer, and the cleared voteExecuteAt
    // keeps it from running twice.
    Run(*caller, {"callvote", "map_restart"});
    EXPECT_TRUE(engine.Sent("^3The coin is: ^5"));
    EXPECT_EQ(engine.commandBuffer, "");
    EXPECT_EQ(level.voteExecuteAt, 0);
    EXPECT_STREQ(level.voteCommandText, "map_restart \"\"");
}

TEST_F(Votes, ATeamSizeThatATeamHasOutgrownMeanwhileIsNotSet) {
    // Three red players, the bot among them, just fit, so the call is accepted. A fourth joins
    // while the passed vote waits, and the headcount is checked again when it is carried out.
    Run(*caller, {"callvote", "teamsize", "3"});
    ASSERT_NE(level.voteStartedAt, 0);
    Run(gameClients[1], {"vote", "yes"});
    Pass(1);
    engine.AddPlayer(kTeamRed);
    Pass(3001);
    EXPECT_TRUE(engine.Sent("print \"^1Red Team has more than 3 players.\n\""));
    EXPECT_EQ(engine.commandBuffer, "");
}

TEST_F(Votes, TheIntermissionVoteChoosesAMap) {
    // The choices count from one and the keys from zero: vote 1 picks map_0, Dock. Choice 2 holds
    // the map "default" and choice 3 an empty one, and neither can be voted for.
    engine.Set("nextmaps", R"(\map_0\dock\title_0\Dock\map_1\default\title_1\Same\map_2\\title_2\None)");
    G_StartMapVote();
    level.intermissionStartedAt = level.levelTime;
    level.levelTime += 2000;
    EXPECT_EQ(FirstReply(*caller, {"vote", "1"}), "disable_vote_ui");
    EXPECT_TRUE(engine.Sent("print \"Player0 voted for Dock.\n\""));
    EXPECT_TRUE(caller->exitReady);
    // The string holds pairs of key and count with the highest key first: 2 has 0, 1 has 0 and 0
    // has 1.
    EXPECT_EQ(engine.configstrings[kConfigMapVoteCounts], R"(\2\0\1\0\0\1)");

    // No time has passed since the first vote, so the two-second limit answers before the choice
    // is looked at; later the same choice gets silence.
    EXPECT_EQ(FirstReply(*caller, {"vote", "2"}), Print("You may only vote once every 2 seconds."));
    level.levelTime += 2000;
    EXPECT_EQ(FirstReply(*caller, {"vote", "1"}), Print("You already voted for this arena."));
    for (const char* ignored : {"2", "3", "4", "x"}) EXPECT_EQ(FirstReply(*caller, {"vote", ignored}), "");
    // Someone who has not voted yet is not told that a choice which is none was theirs.
    for (const char* ignored : {"0", "no"}) EXPECT_EQ(FirstReply(gameClients[1], {"vote", ignored}), "");
    level.levelTime = level.voteStartedAt + 20000;
    EXPECT_EQ(FirstReply(gameClients[1], {"vote", "1"}), Print("Voting time has expired."));
    // With this flag set the map vote gives no reply, not even that the time is over.
    engine.Set("g_voteFlags", "2048");
    EXPECT_EQ(FirstReply(gameClients[1], {"vote", "1"}), "");
}

}  // namespace
