#pragma once

#include <string_view>

#include "game/server/clients/client.h"

void G_ExtensionUserinfoChanged(GameClient& client, std::string_view userinfo);
void G_ReopenExtensionHandshake(GameClient& client);
/// True when the command was the client's answer to the handshake.
bool G_HandleExtensionAck(GameEntity& player, std::string_view command);
