/*
 * Sends a bot's chat and commands to the engine. BotTellChat and BotTeamChat begin a line in the
 * bot's chat state and then enter it; the order matters, because entering sends what was begun.
 * Fixed text and commands skip the chat state.
 */
#include "game/server/ai/chat/chat_lines.h"

#include "abi/bot/chat.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/module/bot_calls.h"

void BotTellChat(BotState& bot, int client, const char* type, std::initializer_list<const char*> variables) {
    BotBeginChat(bot, type, variables);
    G_SysBotChatEnter(bot.chatState, client, kChatToClient);
}

void BotTeamChat(BotState& bot, const char* type, std::initializer_list<const char*> variables) {
    BotBeginChat(bot, type, variables);
    G_SysBotChatEnter(bot.chatState, 0, kChatToTeam);
}

void BotSayToTeam(const BotState& bot, const char* text) { G_SysBotInputSayTeam(bot.client, text); }

void BotClientCommand(const BotState& bot, const char* command) { G_SysBotInputCommand(bot.client, command); }

const char* BotName(const BotState& bot, char* buffer, size_t size) { return ClientName(bot.client, buffer, size); }

bool BotIsTeamLeader(const BotState& bot) {
    char name[kBotNameSize];
    // Upper and lower case count as equal here.
    return B_SameTextNoCase(BotName(bot, name, sizeof(name)), bot.teamLeader);
}
