#pragma once

#include "abi/bot/chat.h"
#include "game/server/ai/chat/team_chat.h"

/// A variable of a matched message, copied out.
struct MatchedText {
    MatchedText(const ChatMatch& match, int number) { BotMatchText(match, number, text); }
    operator const char*() const { return text; }
    bool empty() const { return !text[0]; }

    char text[kChatMessageSize];
};
