/*
 * Agrees with a client on the extensions that both sides know. The client announces its protocol
 * in the user info, the server answers with a hello that carries the mask, and the client's
 * acknowledgement must repeat protocol and mask to be confirmed.
 */
#include "game/server/clients/extension_handshake.h"

#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/shared/handshake.h"

namespace {

int G_ClientExtensionMask(const GameClient& client) {
    // A mask of 0 turns the exchange off: no hello goes out and an acknowledgement is not
    // recognised.
    return client.connectionState == kClientFree || client.IsBot() ? 0 : client.extensionMask;
}

void G_SendExtensionHello(const GameClient& client) {
    const int mask = G_ClientExtensionMask(client);
    if (mask & kKnownExtensions)
        G_SendCommand(client.Number(), "zarn_hello %i %i %s", kExtensionProtocol, mask, kZarnVersion);
}

}  // namespace

void G_ExtensionUserinfoChanged(GameClient& client, std::string_view userinfo) {
    const bool announced = !client.IsBot() && BG_ParseSmallNumber(Info_Find(userinfo, "zarn_cg")) >= kExtensionProtocol;
    const int mask = announced ? kKnownExtensions : 0;
    // User info changes for many reasons, and an unchanged mask must not undo a confirmation.
    if (mask == client.extensionMask) return;
    client.extensionMask = mask;
    client.extensionConfirmed = false;
    // A client that is still connecting gets its hello from ClientBegin, through
    // G_ReopenExtensionHandshake.
    if (client.IsConnected()) G_SendExtensionHello(client);
}

void G_ReopenExtensionHandshake(GameClient& client) {
    client.extensionConfirmed = false;
    G_SendExtensionHello(client);
}

bool G_HandleExtensionAck(GameEntity& player, std::string_view command) {
    GameClient& client = *player.client;
    const int mask = G_ClientExtensionMask(client);
    if (mask == 0 || !B_SameTextNoCase(command, "zarn_ack")) return false;

    const bool matches =
        BG_ParseSmallNumber(G_SysCmdArgAt(1)) == kExtensionProtocol && BG_ParseExtensionMask(G_SysCmdArgAt(2)) == mask;
    if (matches && !client.extensionConfirmed) {
        client.extensionConfirmed = true;
        G_ConsolePrintf("Zarn extensions confirmed for client %i (mask %i)\n", client.Number(), mask);
    }
    // An acknowledgement with the wrong numbers, or a repeated one, is consumed as well, but
    // confirms nothing.
    return true;
}
