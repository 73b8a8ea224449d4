#pragma once

#include <span>

struct ServerClient;
struct WorldFrame;

// The bot library.

void SV_RegisterBotCvars();
/// Gives the library the server's services, and takes its table.
void SV_BotInitBotLib();
/// Reads bot_enable, which then holds until the game module is loaded again.
void SV_LatchBotSettings();
int SV_BotLibSetup();
int SV_StopBotLibrary();
/// Lets the game's bots think.
void SV_RunBotFrame(int time);

// The bots' slots.

/// -1 when the server is full.
int SV_ReserveBotSlot();
void SV_BuildBotSnapshot(const ServerClient& bot, const WorldFrame& world);
/// The number of an entity in the bot's last snapshot; -1 past the last one.
int SV_BotFrameEntity(int slot, int index);
/// False when none is waiting.
bool SV_BotNextServerCommand(int slot, std::span<char> out);
