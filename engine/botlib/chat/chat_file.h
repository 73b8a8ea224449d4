#pragma once

#include "engine/botlib/chat/messages.h"

/// The lines for one occasion.
struct ChatType {
    BotString name;
    ChatLines lines;
};

/// One bot's own lines: a named block of a chat file.
struct ChatFile {
    BotString fileName;
    BotString chatName;
    BotVector<ChatType> types;

    /// Of the last type with the name, whose case is ignored; null when there is none.
    ChatLines* LinesOf(std::string_view type);
};

/// Bots that use the same block share it, unless characters are being reloaded. Null, with a message, on failure.
std::shared_ptr<ChatFile> Chat_LoadChatFile(const char* fileName, const char* chatName);
void Chat_FreeChatFileCache();
