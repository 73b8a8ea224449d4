#include "game/server/ai/core/think.h"

#include <cstring>

#include "base/text/color_codes.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/controls.h"
#include "game/server/ai/perception/deathmatch.h"
#include "game/server/module/bot_calls.h"

namespace {

constexpr size_t kServerCommandSize = 1024;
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

std::string_view Unquoted(std::string_view text) {
    if (!text.empty()) text.remove_prefix(1);
    if (!text.empty()) text.remove_suffix(1);
    return text;
}

bool HasChatPrefix(std::string_view text) {
    return text.size() >= kChatPrefixLength && B_IsDigit(text[0]) && B_IsDigit(text[1]) && text[2] == ' ';
}

void ReadServerCommands(BotState& bot) {
    char line[kServerCommandSize];
    while (G_SysBotNextServerCommand(bot.client, line, sizeof line)) {
        const BotServerCommand command = BotReadServerCommand(line);
        // The library and the voice commands want terminated texts; the message is the end of the line.
        char text[kServerCommandSize];
        B_strncpyz(text, command.text);
        switch (command.kind) {
            case Kind::kIgnored: break;
            case Kind::kConsoleLine: G_SysBotConsoleQueue(bot.chatState, command.type, text); break;
            case Kind::kVoiceChat: BotVoiceCommand(bot, command.type, text); break;
        }
    }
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
        std::string_view text = arguments;
        if (meaning.kind == Kind::kConsoleLine) {
            text = Unquoted(text);
            if (B_SameText(meaning.word, "chat") && HasChatPrefix(text)) text.remove_prefix(kChatPrefixLength);
        }
        return {meaning.kind, meaning.type, text};
    }
    return {Kind::kIgnored, 0, {}};
}

bool BotAI(int client, float thinkTime) {
    G_SysBotInputClear(client);
    BotState* const found = BotStateOf(client);
    if (!found) {
        BotPrintTyped(kBotPrintFatal, "BotAI: client %d is not setup\n", client);
        return false;
    }
    BotState& bot = *found;
    BotCopyPlayerState(client, bot.curPs);
    ReadServerCommands(bot);

    bot.viewAngles = BotWithDeltaAngles(bot.viewAngles, bot.curPs.delta_angles, 1);
    bot.thinkTime = thinkTime;
    bot.localTime += thinkTime;
    bot.origin = bot.curPs.origin;
    bot.eye = bot.origin + Vec3{0, 0, static_cast<float>(bot.curPs.viewheight)};
    bot.areaNum = G_SysNavAreaOfPoint(bot.origin);

    BotDeathmatchAI(bot);
    G_SysBotInputWeapon(client, bot.weaponNum);
    bot.viewAngles = BotWithDeltaAngles(bot.viewAngles, bot.curPs.delta_angles, -1);
    return true;
}
