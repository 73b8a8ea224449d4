#pragma once

#include <initializer_list>

#include "game/server/ai/bot_state.h"

// A bot's chat lines, prepared from its chat file and sent at once.

/// Tells one client a line of the chat type.
void BotTellChat(BotState& bot, int client, const char* type, std::initializer_list<const char*> variables = {});
/// Says a line of the chat type to the bot's team.
void BotTeamChat(BotState& bot, const char* type, std::initializer_list<const char*> variables = {});
/// Says a fixed text to the team, not taken from the chat file.
void BotSayToTeam(const BotState& bot, const char* text);
/// Runs a command as the bot's own client command, as a player would type it.
void BotClientCommand(const BotState& bot, const char* command);
/// The bot's own name, without colours.
const char* BotName(const BotState& bot, char* buffer, size_t size);
/// Whether the bot's name is the one that `teamLeader` holds.
bool BotIsTeamLeader(const BotState& bot);
