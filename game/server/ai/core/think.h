#pragma once

#include "game/server/ai/bot_state.h"

/// One think of a bot, for an interval in seconds. False when the client has no brain.
bool BotAI(int client, float thinkTime);
