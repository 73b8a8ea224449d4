#pragma once

#include <cstdint>

#include "game/server/commands/command_state.h"
#include "game/server/entities/actions.h"

// The accounts that are banned from the server or help to run it.

/// Every client without an account has this number, so it is never listed.
constexpr uint64_t kNoAccount = 0;

void G_LoadAccessList();
/// Also gives the clients present the levels that the file now says.
void G_ReloadAccessList();
/// Writes the file if the list has changed, and empties the list.
void G_SaveAccessList();

PrivilegeLevel G_AccessLevelOfAccount(uint64_t account);
PrivilegeLevel G_AccessLevelOfClient(int clientNum);
/// A temporary level lasts until the map ends, and leaves the file as it is. False when it cannot be stored.
bool G_AccessSet(uint64_t account, PrivilegeLevel standing, bool temporary);
void G_AccessRemove(uint64_t account);
/// Leaves any privileges that the account has in the file.
void G_AccessLiftBan(uint64_t account);
/// Pages count from 0. The issuer is null for the console.
void G_AccessListPage(const GameEntity* issuer, int page);
