#pragma once

#include "game/server/commands/command_state.h"
#include "game/server/entities/actions.h"

// The privileged commands that deal with people. The issuer is null for the console.

void G_ListPlayersCommand(const GameEntity* issuer);
void G_MuteTarget(const GameEntity* issuer, bool muted);
void G_BanTarget(const GameEntity* issuer, bool temporary);
void G_UnbanCommand(const GameEntity* issuer);
void G_PromoteTarget(const GameEntity* issuer, PrivilegeLevel standing);
void G_DemoteCommand(const GameEntity* issuer);
void G_ListAccessCommand(const GameEntity* issuer);
void G_OperatorSayCommand(const GameEntity* issuer);
