#pragma once

#include "game/server/ai/bot_state.h"

struct GameEntity;

// Working out what opens a door, and the stack of what a bot is on its way to activate.

/// Fills the goal for opening the blocking game entity. The map entity to activate, or 0 for none.
int BotGetActivateGoal(BotState& bot, int entity, ActivateGoal& activateGoal);
/// For a "func_button" map entity.
bool BotButtonActivateGoal(BotState& bot, int mapEntity, ActivateGoal& activateGoal);
/// For a "trigger_multiple" map entity.
bool BotTriggerActivateGoal(BotState& bot, int mapEntity, ActivateGoal& activateGoal);
/// Stacks the goal and enters the activate-entity node. False when the heap is full.
bool BotGoForActivateGoal(BotState& bot, ActivateGoal& activateGoal);
/// On the stack and not yet timed out, or given up on only a moment ago.
bool BotAlreadyActivating(const BotState& bot, int entity);
/// Switches the mover's routing areas on or off.
void BotSetActivateGoalAreas(ActivateGoal& activateGoal, bool enable);
/// The mover (a door, a button, a platform) that is the inline model, or null.
const GameEntity* BotFindMover(int inlineModel);
