#pragma once

#include <optional>
#include <string_view>

#include "game/server/clients/client.h"

/// Arrivals are not announced before this level time, while everybody is coming in.
constexpr int kQuietStartMsec = 5000;

/// Acts on a team word such as "red" or "follow1". Gives the client's team, or nothing when it was refused.
/// `forced` overrides locks and limits.
std::optional<Team> G_SetTeam(GameEntity& player, std::string_view text, bool forced);
inline void G_SetTeamCommand(GameEntity& player, std::string_view text) { G_SetTeam(player, text, false); }
inline void G_ForceTeam(GameEntity& player, std::string_view text) { G_SetTeam(player, text, true); }

/// The change itself, without any check.
void G_ApplyTeamChange(GameEntity& player, Team team, SpectatorMode mode, int specTarget);
void G_AnnounceTeamJoin(const GameClient& client, Team oldTeam);

/// Gives a loss to a duellist who asks to leave a running match.
void G_ChargeDuelDesertion(GameClient& client);
/// Has the team overlay sent once a change has settled.
void G_ScheduleTeamInfo();
/// The client command "team".
void G_TeamBroadcastCommand(GameEntity& player);
