#pragma once

#include <span>

/// The model of a bot whose definition names none.
constexpr char kDefaultBotModel[] = "veskar/default";

bool G_BotsEnabled();
/// One info string for each bot that the files define.
std::span<char* const> G_BotDefinitions();
/// The value of a key, or the fallback when it is empty. Use it at once.
const char* G_DefinitionValue(const char* definition, const char* key, const char* fallback);
/// Empties the queue of delayed bots and restarts the count of players, for a new level.
void G_ResetBotRoster();
