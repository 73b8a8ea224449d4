#pragma once

// Bringing bots into the game and taking them out again.

/// Reads the bot and arena files.
void G_LoadDefinitionLists();
/// The console commands "addbot" and "botlist".
void G_AddBotCommand();
void G_BotListCommand();

/// Drops the client and returns false when the brain cannot be set up.
bool G_AttachBotBrain(int clientNum, bool restart);
/// Keeps up bot_minplayers, and lets in the delayed bots whose time has come.
void G_ServiceBotQueue();
void G_DropBotBeginEntry(int clientNum);
