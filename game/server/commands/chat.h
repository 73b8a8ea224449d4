#pragma once

#include <span>
#include <string_view>

#include "game/server/entities/actions.h"

/// The size of a chat text, with its terminator.
constexpr size_t kMaxChatText = 150;

/// Replaces what would end a quoted argument or begin a new line of the log by blanks.
void G_DefuseChatText(char* text);
/// Copies a text with "#a", "#h" and "#w" replaced by the player's armour, health and weapon.
void G_ExpandChatTokens(const GameClient& client, std::string_view text, std::span<char> out);

// The client commands "say", "say_team", "tell", "gc", "vtaunt" and "botSay", and the voice chats "vsay",
// "vsay_team", "vosay", "vosay_team", "vtell" and "votell". A voice chat reaches only bots.
void G_SayCommand(GameEntity& player);
void G_SayTeamCommand(GameEntity& player);
void G_TellCommand(GameEntity& player);
void G_TeamOrderCommand(GameEntity& player);
void G_VoiceSayCommand(GameEntity& player);
void G_VoiceSayTeamCommand(GameEntity& player);
void G_VoiceOnlySayCommand(GameEntity& player);
void G_VoiceOnlySayTeamCommand(GameEntity& player);
void G_VoiceTellCommand(GameEntity& player);
void G_VoiceOnlyTellCommand(GameEntity& player);
void G_VoiceTauntCommand(GameEntity& player);
void G_BotSayCommand(GameEntity& player);
