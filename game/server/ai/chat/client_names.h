#pragma once

#include "game/server/ai/chat/chat_text.h"

// How the bots tell players apart by the names that they type. ClientName, ClientShortName and
// ClientNumberFromName are declared with the other shared calls of the bots' brains.

struct BotState;

/// The first client whose name equals the text ignoring case, else the first whose name holds it; -1 for none.
int BotClientByName(const char* name);
/// As ClientNumberFromName, among the bot's team mates only.
int BotTeammateByName(const BotState& bot, const char* name);
/// Whether the player configstring of the slot names a player who is not a spectator.
bool BotSlotIsActivePlayer(int client);
