#pragma once

#include <span>
#include <string_view>

#include "abi/net/address.h"
#include "abi/world/trace.h"

// What the rest of the engine asks of the server.

struct BotLibExportTable;
struct msg_t;

/// Registers the cvars and the commands, and binds the bot library.
void SV_InitServerSubsystem();
/// Tells the clients why, and stops the server. Does nothing when none runs.
void SV_ShutdownWithMessage(const char* message);
/// Shuts the game module down and unloads it; for the moment before the hunk is cleared.
void SV_ShutdownGameModule();

/// Advances the game by `msec`, which is scaled, and the connections by `realMsec`.
void SV_RunServerFrame(int msec, int realMsec);
/// How long a dedicated server may wait for packets before its next frame.
int SV_MsecUntilNextFrame();
/// Sends the download blocks that are due. Returns the ms until more are due.
int SV_SendQueuedPackets();

void SV_PacketEvent(const net_address_t& from, msg_t& msg);
/// Offers the current console command to the game module. True when it took it.
bool SV_GameCommand();

/// Copies a name without what would break an info string or a command. False when nothing remains.
bool SV_SanitizeDisplayName(std::string_view name, std::span<char> out);

/// Recomputes the online-services cvars from what the Steam provider can do.
void SV_PublishOnlineServicePolicy();
/// Logs the Steam game server on if the policy allows it; after the provider has started or changed its mode.
void SV_StartSteamGameServer();

/// The bot library, through which menus are parsed too. Null when it is not bound.
const BotLibExportTable* SV_BotLibrary();
/// Draws the bot library's debug polygons.
void SV_DrawBotDebugPolygons(DebugPolygonDrawer draw);
