/*
 * Feeds server commands and configstrings to the client game through a fake engine, then checks
 * what it prints, plays, sends back or writes to cvars and to the shared cgs and cg. What is
 * queued takes effect when the engine steps, so expectations follow a step. Things set before
 * Start are what the module finds as it loads; things set later reach it as changes.
 */
#include <gtest/gtest.h>

#include "game/client/state/state.h"
#include "game/shared/team_tasks.h"
#include "tests/support/client_game/fake_client_engine.h"
#include "tests/support/client_game/server_command_words.h"

namespace {

class ServerCommands : public testing::Test {
protected:
    // Empties the record first, so the result holds only what this step put out. The reference
    // points into the engine and the next call overwrites it, so compare or copy it before sending
    // again.
    const FakeClientEngine::Record& Send(const std::string& line) {
        engine.record = {};
        engine.SendServerCommand(line);
        engine.Step();
        return engine.record;
    }

    FakeClientEngine engine{kGameAttackDefend};
};

TEST_F(ServerCommands, PrintChatUnlessItsSpeakerIsMuted) {
    engine.SetClient(2, "Loud", kTeamRed, "\\st\\77");
    engine.mutedAccounts = {77};
    engine.Start();
    // The first two characters number the speaker and are cut from the text, as is the \x19 byte
    // after the name. For tchat the space behind the number stays. An argument too short to hold
    // any text prints an empty line.
    EXPECT_EQ(Send("chat \"01 Bob\x19: hi\"").printed, "Bob: hi\n");
    EXPECT_EQ(Send("tchat \"01 Bob: hi\"").printed, " Bob: hi\n");
    EXPECT_EQ(Send("chat 1").printed, "\n");
    // Expecting no output at all also shows that priv, clearSounds and cs are known words, since
    // an unknown word prints a message.
    for (const char* line :
         {"chat \"02 Loud: hi\"", "chat \"64 hi\"", "chat \"-1 hi\"", "priv 2", "clearSounds", "cs -1"}) {
        EXPECT_EQ(Send(line).printed, "") << line;
    }
    // The account is the one that the player's configstring names now.
    engine.SetClient(2, "Loud", kTeamRed, "\\st\\78");
    Send("cs " + std::to_string(kConfigPlayers + 2));
    EXPECT_EQ(Send("chat \"02 Loud: hi\"").printed, "Loud: hi\n");
    // No command comes between this change and the next chat, so the muted list must be read as
    // each message arrives.
    engine.mutedAccounts = {78};
    EXPECT_EQ(Send("chat \"02 Loud: hi\"").printed, "");
    EXPECT_EQ(Send("dance").printed, "Unknown client game command: dance\n");
    Send("print \"Team vote passed.\"");
    EXPECT_TRUE(engine.Heard("vote_passed"));
}

TEST(ServerCommandWords, EveryOneThatTheServerSendsIsKnown) {
    for (int type = 0; type < kGameTypeCount; ++type) {
        FakeClientEngine engine(static_cast<GameType>(type));
        engine.Start();
        // The words go out bare, so each handler must also cope with missing arguments.
        for (const char* word : kServerCommandWords) engine.SendServerCommand(word);
        engine.Step();
        EXPECT_FALSE(engine.Printed("Unknown client game command")) << type << ": " << engine.record.printed;
    }
}

TEST_F(ServerCommands, RecordOnlyWithConsentAndUnderAHarmlessName) {
    engine.Start();
    EXPECT_EQ(Send("stoprecord").consoleText, "");
    // The name ends up in console text, where a semicolon or line break starts another command.
    // Each dot, slash, semicolon and line break becomes an underscore, so ../ turns into three.
    EXPECT_EQ(Send("record \"../a;quit\nb(POV)\"").consoleText, "record \"___a_quit_b(POV)\"\n");
    EXPECT_EQ(Send("stoprecord").consoleText, "stoprecord\n");
    engine.SetCvar("cg_autoAction", "2");
    EXPECT_EQ(Send("record a").consoleText, "");
    EXPECT_EQ(Send("screenshot a").consoleText, "screenshot \"a\"\n");

    for (const char* cvar : {"ui_singlePlayerActive", "ui_recordSPDemo"}) engine.SetCvar(cvar, "1");
    // This name goes out unquoted, and its space is replaced too: "x; quit" becomes x__quit.
    // cg_autoAction is still 2, which refuses the record command but not this recording.
    engine.SetCvar("ui_recordSPDemoName", "x; quit");
    EXPECT_EQ(Send("map_restart").consoleText, "set g_synchronousclients 1 ; record x__quit \n");
}

TEST_F(ServerCommands, AnswerTheExtensionGreeting) {
    engine.SetConfigstring(kConfigServerInfo, "\\zarn_game\\1");
    engine.Start();
    EXPECT_EQ(engine.Cvar("zarn_cg"), "1");
    EXPECT_EQ(Send("zarn_hello 01 0x3 b7").clientCommands, std::vector<std::string>{"zarn_ack 1 1"});
    // A number must be valid as a whole word: 0x3 is accepted above, while 3x is answered with 0.
    EXPECT_EQ(Send("zarn_hello 1 3x b7").clientCommands, std::vector<std::string>{"zarn_ack 1 0"});
    EXPECT_TRUE(Send("zarn_hello 2 1 b7").clientCommands.empty());
    engine.module.Shutdown();
    EXPECT_EQ(engine.Cvar("zarn_cg"), "");
}

TEST_F(ServerCommands, FollowTheConfigstrings) {
    engine.SetCvar("cg_loadout", "1");
    engine.Start();
    engine.SetConfigstring(kConfigFlagStatus, "12");
    engine.SetConfigstring(kConfigStartingWeapons, "2");
    engine.SetConfigstring(kConfigDisabledLoadout, "2");
    engine.SetConfigstring(kConfigVoteTime, "9000");
    engine.SetConfigstring(kConfigMovementSettings, "\\pmove_JumpVelocity\\400");
    engine.SetConfigstring(kConfigSounds + 255, "last.wav");
    engine.Step();
    EXPECT_EQ(cgs.flagStatus[kFlagSlotBlue], kFlagDropped);
    EXPECT_EQ(
        engine.Cvar("cg_disableLoadout_g") + engine.Cvar("cg_disableLoadout_mg") + engine.Cvar("cg_disableLoadout_sg"),
        "110");
    EXPECT_EQ(engine.Cvar("ui_voteactive"), "1");
    EXPECT_EQ(cgs.movement.jumpVelocity, 400);
    EXPECT_EQ(engine.NameOf(CG_GameSound(255)), "last.wav");

    // Surrounding spaces and a plus sign are allowed, and 4294967295 is the largest value that
    // fits 32 bits. One more gives 0 instead of wrapping or clamping. As that case follows one
    // with every bit set, it also shows that bad text clears the old flags.
    for (const auto& [text, flags] :
         {std::pair{" +5 ", 5u}, {"4294967295", ~0u}, {"4294967296", 0u}, {"5x", 0u}, {"-5", 0u}}) {
        engine.SetConfigstring(kConfigCustomSettings, text);
        engine.Step();
        EXPECT_EQ(cgs.gameFlags, flags) << text;
    }
}

/// The server says once that a vote is open, as it starts: a client game that starts later, as a renderer switch
/// starts one in the intermission, offers the vote from the configstrings as the one before it did.
TEST(ServerCommandsAtStart, OfferTheVoteThatRunsAsTheModuleStarts) {
    struct Case {
        const char* what;
        const char* intermission;
        const char* voteTime;
        const char* choiceClosed;
        const char* ownServer;
        const char* offered;
    };
    constexpr Case kCases[] = {
        {"the choice of the next map", "1", "9000", "", "0", "1"},
        {"a vote called in the match", "0", "9000", "", "0", "1"},
        {"the choice, once closed", "1", "9000", "1", "0", "0"},
        {"no vote", "1", "", "", "0", "0"},
        {"the choice on this program's own server", "1", "9000", "", "1", "0"},
    };
    for (const Case& c : kCases) {
        FakeClientEngine engine;
        engine.SetCvar("sv_running", c.ownServer);
        // Begins at 1, as an earlier module may have left it, so the cases that expect 0 pass only
        // if Start clears it.
        engine.SetCvar("ui_voteactive", "1");
        engine.SetConfigstring(kConfigIntermission, c.intermission);
        engine.SetConfigstring(kConfigVoteTime, c.voteTime);
        engine.SetConfigstring(kConfigMapVoteClosed, c.choiceClosed);
        engine.Start();
        EXPECT_EQ(engine.Cvar("ui_voteactive"), c.offered) << c.what;
    }
}

TEST_F(ServerCommands, SpeakVoiceChatsInTurnAndNoteOrders) {
    const std::string longText = std::string(30, 'a') + " " + std::string(30, 'b');
    engine.files["scripts/female1.voice"] = "robot defend { no.wav Never }";
    engine.files["scripts/male1.voice"] = "male defend { man.wav Hold }";
    // The first recording for defend is missing, so own.wav is the one left to play. It occurs
    // only in this file, which proves that the lines were found through tarsik.vc and not in
    // male1.voice.
    engine.files["scripts/male2.voice"] =
        "male defend { lost.wav Gone own.wav \"" + longText + "\" } taunt { ha.wav Ha }";
    engine.files["scripts/tarsik.vc"] = "scripts/male2.voice";
    engine.missingAssets = {"lost.wav"};
    engine.SetClient(1, std::string(25, 'B'), kTeamRed);
    for (const char* cvar : {"cg_playVoiceChats", "cg_showVoiceText"}) engine.SetCvar(cvar, "1");
    engine.SetCvar("cg_teamChatHeight", "4");
    engine.Start();

    // Stays queued until the step inside Send, so both chats arrive in the same frame and the
    // second has to wait for its turn.
    engine.SendServerCommand("vtchat 0 1 53 defend");
    Send("vchat 1 99 53 taunt");
    EXPECT_TRUE(engine.Heard("own.wav"));
    EXPECT_FALSE(engine.Heard("ha.wav"));
    EXPECT_EQ(cg.receivedOrder.task, kTaskDefense);
    // The text is too long for one line and breaks at its space. The colour is repeated on the new
    // line: 53 is the character code of 5, hence ^5.
    EXPECT_EQ(cg.teamChat.text[1], "^5" + std::string(30, 'b'));
    engine.Step(1001);
    EXPECT_TRUE(engine.Heard("ha.wav"));
    EXPECT_FALSE(engine.Printed("Ha"));
}

}  // namespace
