#pragma once

#include <cstddef>
#include <cstdint>

/// The size of a chat message, with its terminator.
constexpr int kChatMessageSize = 256;
constexpr int kChatVariableCount = 8;

enum ChatGender : int32_t { kChatNeuter, kChatFemale, kChatMale };
enum ChatSendType : int32_t { kChatToAll, kChatToTeam, kChatToClient };

/// A line that a bot has seen and not yet dealt with.
struct ConsoleLine {
    int32_t handle;
    float time;    ///< On the library's clock, in seconds.
    int32_t type;  ///< Chosen by whoever queued it.
    char text[kChatMessageSize];
};
static_assert(sizeof(ConsoleLine) == 268);

/// A stretch of a ChatMatch's text.
struct ChatVariable {
    /// No text is long enough for a stretch to begin here. Read as a signed byte it is -1.
    static constexpr uint8_t kUnset = 0xFF;

    uint8_t offset;
    uint8_t reserved[3];
    int32_t length;
};

/// A message, and what a template made of it.
struct ChatMatch {
    char text[kChatMessageSize];
    int32_t type;
    int32_t subtype;
    ChatVariable variables[kChatVariableCount];
};
static_assert(sizeof(ChatMatch) == 328 && offsetof(ChatMatch, variables) == 264);
