/*
 * Runs one think of a bot: it clears the input, refreshes the player state, handles waiting server
 * commands, updates position and area, and then hands over to BotDeathmatchAI. Commands come
 * before that call, so what they change is already in place when the bot decides.
 */
#include "game/server/ai/core/think.h"

#include <cstring>

#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/controls.h"
#include "game/server/ai/core/server_commands.h"
#include "game/server/ai/perception/deathmatch.h"
#include "game/server/module/bot_calls.h"

namespace {

constexpr size_t kServerCommandSize = 1024;

using Kind = BotServerCommand::Kind;

void ReadServerCommands(BotState& bot) {
    char line[kServerCommandSize];
    while (G_SysBotNextServerCommand(bot.client, line, sizeof line)) {
        // The command's text points into line, which the next pass of the loop overwrites.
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

bool BotAI(int client, float thinkTime) {
    // Done before the lookup, so input is cleared even for a client without a brain.
    G_SysBotInputClear(client);
    BotState* const found = BotStateOf(client);
    if (!found) {
        BotPrintTyped(kBotPrintFatal, "BotAI: client %d is not setup\n", client);
        return false;
    }
    BotState& bot = *found;
    BotCopyPlayerState(client, bot.curPs);
    ReadServerCommands(bot);

    // The delta angles are applied for the length of the think and taken off again with -1 at the
    // end, so viewAngles is stored without them between thinks.
    bot.viewAngles = BotWithDeltaAngles(bot.viewAngles, bot.curPs.delta_angles, 1);
    bot.thinkTime = thinkTime;
    bot.localTime += thinkTime;
    bot.origin = bot.curPs.origin;
    bot.eye = bot.origin + Vec3{0, 0, static_cast<float>(bot.curPs.viewheight)};
    bot.areaNum = G_SysNavAreaOfPoint(bot.origin);

    BotDeathmatchAI(bot);
    // Sent after the think, so that it carries the weaponNum that the think left behind.
    G_SysBotInputWeapon(client, bot.weaponNum);
    bot.viewAngles = BotWithDeltaAngles(bot.viewAngles, bot.curPs.delta_angles, -1);
    return true;
}
