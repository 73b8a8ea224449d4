#pragma once

#include "abi/bot/chat.h"
#include "engine/botlib/script/source.h"

// The lines that bots say. Besides plain text a line holds escapes, for variables and for random strings.

/// A line is not said again for this many seconds.
constexpr float kChatLineRestTime = 20;

struct ChatLine {
    BotString text;
    float restsUntil = -2 * kChatLineRestTime;  ///< On the library's clock.
};
/// In the reverse of file order.
using ChatLines = BotVector<ChatLine>;

/// Reads a block of lines in braces.
bool Chat_ReadLines(SourceRecord& source, ChatLines& lines);
/// A random one of the lines that are not resting; null when all are.
ChatLine* Chat_PickRestedLine(ChatLines& lines);

void Chat_LoadRandomStrings(const char* fileName);
void Chat_FreeRandomStrings();

/// What a line is filled in from.
struct ChatFilling {
    const ChatMatch& match;  ///< Its variables.
    int messageContext;
    int variableContext = 0;
    bool isReply = false;
};

/// Fills in a line's escapes and varies its words. Empty when that fails.
BotString Chat_ConstructMessage(const ChatLine& line, const ChatFilling& filling);

/// Reports broken escapes, and logs each unknown random string that is not in `missing` yet.
void BotCheckChatMessageIntegrety(const ChatLines& lines, BotVector<BotString>& missing);
