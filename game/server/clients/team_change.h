#pragma once

#include <optional>
#include <string_view>

#include "game/server/clients/client.h"

/// Acts on a team word such as "red" or "follow1". Gives the client's team, or nothing when it was refused.
/// `forced` overrides locks and limits.
std::optional<Team> G_SetTeam(GameEntity& player, std::string_view text, bool forced);
inline void G_SetTeamCommand(GameEntity& player, std::string_view text) { G_SetTeam(player, text, false); }
inline void G_ForceTeam(GameEntity& player, std::string_view text) { G_SetTeam(player, text, true); }

/// The change itself, without any check.
void G_ApplyTeamChange(GameEntity& player, Team team, SpectatorMode mode, int specTarget);
void G_AnnounceTeamJoin(const GameClient& client, Team oldTeam);

/// The client command "team".
void G_TeamBroadcastCommand(GameEntity& player);
