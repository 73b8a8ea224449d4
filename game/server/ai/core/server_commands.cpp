/*
 * Turns one server command line into a kind, a type and a message text. The line is cut at its
 * first blank, the arguments are cleaned in place, and the command word is looked up in a table
 * that decides how the rest is read.
 */
#include "game/server/ai/core/server_commands.h"

#include <cstring>

#include "base/text/color_codes.h"
#include "base/text/text.h"
#include "game/server/ai/bot_constants.h"

namespace {

constexpr char kDelete = '\x7F';
/// A chat line may begin with two digits and a blank that a player never typed.
constexpr size_t kChatPrefixLength = 3;

using Kind = BotServerCommand::Kind;

struct CommandMeaning {
    const char* word;
    Kind kind;
    int type;
};

constexpr CommandMeaning kCommandMeanings[] = {
    {"print", Kind::kConsoleLine, kConsoleLinePrint}, {"chat", Kind::kConsoleLine, kConsoleLineChat},
    {"tchat", Kind::kConsoleLine, kConsoleLineChat},  {"vchat", Kind::kVoiceChat, kVoiceToAll},
    {"vtchat", Kind::kVoiceChat, kVoiceToTeam},       {"vtell", Kind::kVoiceChat, kVoiceTold},
};

// Works within one buffer: the write position never passes the read position, because each step
// copies one character or drops some. "^1Hi" becomes "Hi".
void StripColorsAndDeletes(char* text) {
    char* out = text;
    for (const char* in = text; *in;) {
        if (B_IsColorCode(in)) {
            in += 2;
        } else if (*in == kDelete) {
            ++in;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
}

// Takes one character off each end without checking that it is a quote. A text of a single
// character ends up empty.
std::string_view Unquoted(std::string_view text) {
    if (!text.empty()) text.remove_prefix(1);
    if (!text.empty()) text.remove_suffix(1);
    return text;
}

bool HasChatPrefix(std::string_view text) {
    return text.size() >= kChatPrefixLength && B_IsDigit(text[0]) && B_IsDigit(text[1]) && text[2] == ' ';
}

}  // namespace

BotServerCommand BotReadServerCommand(char* line) {
    char* const space = std::strchr(line, ' ');
    if (!space) return {Kind::kIgnored, 0, {}};
    *space = '\0';
    char* const arguments = space + 1;
    StripColorsAndDeletes(arguments);
    for (const CommandMeaning& meaning : kCommandMeanings) {
        if (!B_SameTextNoCase(line, meaning.word)) continue;
        // The text is a view into the caller's line, so it holds only until that buffer is reused.
        std::string_view text = arguments;
        if (meaning.kind == Kind::kConsoleLine) {
            text = Unquoted(text);
            // Quotes must go first, or the digits would not be at the front: "07 hi" in quotes
            // becomes 07 hi, then hi. Team chat keeps such a prefix.
            if (B_SameText(meaning.word, "chat") && HasChatPrefix(text)) text.remove_prefix(kChatPrefixLength);
        }
        return {meaning.kind, meaning.type, text};
    }
    return {Kind::kIgnored, 0, {}};
}
