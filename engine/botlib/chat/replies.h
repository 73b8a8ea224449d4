#pragma once

#include <optional>

#include "engine/botlib/chat/messages.h"

// The answers that all bots share, each with the keys that a message must fit.

void Chat_LoadReplies(const char* fileName);
void Chat_FreeReplies();

struct ChosenReply {
    const ChatLines* lines;  ///< All that the reply has.
    ChatLine* line;
    ChatMatch match;  ///< The message, with the variables that the reply's templates found.
};

/// The reply of the highest priority that fits the message and the bot, and has a line that is not resting.
std::optional<ChosenReply> Chat_ChooseReply(std::string_view message, std::string_view botName, ChatGender gender);
