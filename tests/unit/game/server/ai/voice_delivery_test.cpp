/*
 * Sends voice commands through G_ClientCommand and checks which bots receive them and in what
 * form. The fake engine records each server command with its receiver, so a human who is left out
 * shows up as the absence of an entry. Client numbers follow the order in which a test adds its
 * players.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abi/game/shared_entity.h"
#include "game/server/commands/client_commands.h"
#include "game/server/level/level.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

struct VoiceDelivery : ::testing::Test {
    VoiceDelivery() { engine.Set("g_gametype", "5"); }

    // The flag is what makes a client a receiver here; without it the player counts as human.
    GameClient& AddBot(Team team) {
        GameClient& bot = engine.AddPlayer(team);
        bot.Entity().serverFlags |= kSendIsBot;
        return bot;
    }

    void Say(const GameClient& sender, std::vector<std::string> words) {
        engine.arguments = std::move(words);
        // Clearing first means that the commands checked afterwards stem from this one call.
        engine.commands.clear();
        G_ClientCommand(sender.Number());
    }

    FakeEngine engine;
};

TEST_F(VoiceDelivery, TeamVoiceReachesTheTeamsBotsOnly) {
    GameClient& human = engine.AddPlayer(kTeamRed);
    GameClient& redBot = AddBot(kTeamRed);
    AddBot(kTeamBlue);
    engine.AddPlayer(kTeamRed);
    Say(human, {"vsay_team", "getflag"});
    ASSERT_EQ(engine.commands.size(), 1u);
    EXPECT_EQ(engine.commands[0].client, redBot.Number());
    // The first number is 0 for the plain forms and 1 for those starting with "vo"; the second is
    // the speaker's client number.
    EXPECT_EQ(engine.commands[0].text, "vtchat 0 0 5 getflag");

    Say(redBot, {"vosay_team", "onpatrol"});
    EXPECT_TRUE(engine.commands.empty());  // The speaker does not hear its own voice.
}

TEST_F(VoiceDelivery, ToldVoiceReachesOnlyABotTarget) {
    GameClient& human = engine.AddPlayer(kTeamRed);
    GameClient& otherHuman = engine.AddPlayer(kTeamRed);
    GameClient& bot = AddBot(kTeamBlue);
    // The bot is on the other team, so a told voice is not bound to the speaker's team.
    Say(human, {"vtell", std::to_string(bot.Number()), "defend"});
    ASSERT_EQ(engine.commands.size(), 1u);
    EXPECT_EQ(engine.commands[0].text, "vtell 0 0 6 defend");
    Say(human, {"votell", std::to_string(otherHuman.Number()), "yes"});
    EXPECT_TRUE(engine.commands.empty());
    // A leader may order itself, and takes the order as any other member would.
    Say(bot, {"vtell", std::to_string(bot.Number()), "getflag"});
    ASSERT_EQ(engine.commands.size(), 1u);
    EXPECT_EQ(engine.commands[0].text, "vtell 0 2 6 getflag");
}

TEST_F(VoiceDelivery, APhraseCannotCarryMoreThanOneWord) {
    GameClient& human = engine.AddPlayer(kTeamRed);
    GameClient& bot = AddBot(kTeamRed);
    // Everything from the first space on is dropped, so the quote, semicolon and line break do not
    // reach the command text.
    Say(human, {"vosay", "taunt \"; kill\nquit"});
    ASSERT_EQ(engine.commands.size(), 1u);
    EXPECT_EQ(engine.commands[0].client, bot.Number());
    EXPECT_EQ(engine.commands[0].text, "vchat 1 0 2 taunt");
    // An empty phrase sends nothing at all.
    Say(human, {"vsay", ""});
    EXPECT_TRUE(engine.commands.empty());
}

}  // namespace
