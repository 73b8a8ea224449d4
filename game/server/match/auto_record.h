#pragma once

#include <span>
#include <string_view>

#include "game/server/clients/client.h"

/// Tells the clients that asked for it to start or stop a demo, or to take a screenshot, as the match goes on.
void G_UpdateAutoRecord();
/// The name of the client's demo or screenshot. It lasts until the next call.
const char* G_AutoRecordName(const GameClient& client);
/// A player's name without what a file name cannot hold.
void G_CleanNameForFile(std::string_view name, std::span<char> out);
