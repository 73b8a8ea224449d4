#pragma once

#include "game/server/ai/bot_state.h"

/// Takes the speaker's order to defend the own base, in the game types that have one.
void BotVoiceDefend(BotState& bot, int speaker, int mode);
