#include "abi/game/game_type.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/chat_events.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/chat/team_chat.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// What a bot hears: the lines that the server sent it, read one think at a time.

namespace {

/// With this many lines waiting the bot reads them all at once, without pausing over the newest.
constexpr int kFloodedQueue = 10;
/// A chat line is left unread for this long, and up to as long again, as if the bot took a moment to read it.
constexpr float kReadingSeconds = 1;
/// A reply chat comes from about this many of the bots that hear a line.
constexpr float kRepliesPerLine = 1.5f;

bool StillReading(const ConsoleLine& line, bool flooded) {
    if (flooded || line.type != kConsoleLineChat) return false;
    return floatTime - line.time < kReadingSeconds + BotRandom();
}

/// Whether the bot answers a line in its own words.
bool WantsToReply(const BotState& bot) {
    if (bot.aiNode == BotNodeStand || !BotChatPositionOk(bot) || IsTeamGame(BotGameType())) return false;
    if (BotRandom() >= kRepliesPerLine / static_cast<float>(BotCount() + 1)) return false;
    return BotRandom() < BotTraitShare(bot, kTraitChatReply);
}

bool PickReply(const BotState& bot, const char* body, const char* botName, const char* sender) {
    return G_SysBotChatReply(bot.chatState, body, BotChatContext(bot), kContextReplyVariables, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, botName, sender);
}

/// True when the bot prepared a reply and now stands still to type it.
bool ReplyToChat(BotState& bot, const char* text, const char* botName) {
    ChatMatch match;
    if (!G_SysBotChatMatch(text, match, kMatchReplyChat) || (match.subtype & kSubTeamMessage)) return false;
    char sender[kBotNameSize];
    char body[kChatMessageSize];
    BotMatchText(match, kVarSender, sender);
    BotMatchText(match, kVarMessage, body);
    if (ClientNumberFromName(sender) == bot.client) return false;
    G_SysBotChatUnifySpaces(body);
    G_SysCvarSync(&bot_testrchat);
    if (bot_testrchat.integer) {
        G_SysBotLibrarySetVar("bot_testrchat", "1");
        BotPrintTyped(kBotPrintMessage, PickReply(bot, body, botName, sender) ? "------------------------\n"
                                                                              : "**** no valid reply ****\n");
        return false;
    }
    return WantsToReply(bot) && PickReply(bot, body, botName, sender);
}

/// A chat line that the chat templates take apart loses what comes before its message; one that they don't is
/// kept whole.
void DropHeadOfChat(ConsoleLine& line) {
    ChatMatch match;
    if (line.type != kConsoleLineChat || !G_SysBotChatMatch(line.text, match, kMatchReplyChat)) return;
    const uint8_t start = match.variables[kVarMessage].offset;
    if (start != ChatVariable::kUnset) B_strncpyz(line.text, match.text + start);
}

}  // namespace

int BotChatContext(const BotState& bot) { return BotChatContextFor(BotGameType(), BotTeamOf(bot)); }

void BotCheckConsoleMessages(BotState& bot) {
    char botName[kBotNameSize];
    BotName(bot, botName, sizeof(botName));
    const bool flooded = G_SysBotConsoleCount(bot.chatState) >= kFloodedQueue;
    ConsoleLine line;
    for (int handle; (handle = G_SysBotConsoleNext(bot.chatState, line)) != 0;) {
        if (StillReading(line, flooded)) return;
        DropHeadOfChat(line);
        G_SysBotChatUnifySpaces(line.text);
        G_SysBotChatSynonyms(line.text, sizeof(line.text), BotChatContext(bot));
        const bool isChat = line.type == kConsoleLineChat;
        if (!BotTeamChatDispatch(bot, line.text) && isChat && !bot_nochat.integer &&
            ReplyToChat(bot, line.text, botName)) {
            G_SysBotConsoleRemove(bot.chatState, handle);
            bot.standTime = floatTime + BotChatDelay(bot);
            BotEnterStand(bot, "BotCheckConsoleMessages: reply chat");
            return;
        }
        G_SysBotConsoleRemove(bot.chatState, handle);
    }
}
