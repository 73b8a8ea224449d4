#pragma once

#include <span>
#include <string_view>

// How the bots tell players apart by the names that they type. ClientName, ClientShortName and
// ClientNumberFromName are declared with the other shared calls of the bots' brains.

struct BotState;

/// The name without a clan tag: the first "[" through the first "]" is cut out, or, when the "]" comes first, the
/// text from it through the "[".
void BotStripClanTag(std::string_view name, std::span<char> out);
/// The first client whose name equals the text ignoring case, else the first whose name holds it; -1 for none.
int BotClientByName(const char* name);
/// As ClientNumberFromName, among the bot's team mates only.
int BotTeammateByName(const BotState& bot, const char* name);
/// Where the part first stands in the text, ignoring case; -1 when it does not.
int BotStrFind(std::string_view text, std::string_view part);
/// Whether the player configstring of the slot names a player who is not a spectator.
bool BotSlotIsActivePlayer(int client);
