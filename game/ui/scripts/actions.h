#pragma once

#include <string_view>

// What the commands of menu scripts do.

// Starting something.
/// With the map, game type and bots that the network menu shows.
void UI_StartServer();
void UI_JoinSelectedServer();
void UI_JoinFoundServer();
void UI_RunDemo();
/// The demo of the solo menu's map and game type.
void UI_RunSoloDemo();
void UI_PlayMovie();
void UI_RunMod();
/// Empty for the base game.
void UI_SwitchGame(const char* directory);

// In a game.
void UI_AddSelectedBot();
void UI_VoteForMap();
void UI_VoteForGameType();
void UI_VoteToKick();
/// False when the name is not that of a command that acts on the selected player.
bool UI_RunPlayerCommand(std::string_view name);
/// In these three the text is a console command; "%i" or "%s" in it stands for the team-mate.
void UI_GiveOrders(const char* text);
void UI_GiveVoiceOrderToOne(const char* text);
void UI_GiveVoiceOrderToAll(const char* text);

// Settings.
/// Makes other cvars agree with the named one.
void UI_ApplySetting(const char* name);
void UI_ResetToDefaults();
void UI_SetFullScreen(bool on);
