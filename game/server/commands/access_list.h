#pragma once

#include "game/server/commands/command_state.h"

void G_LoadAccessList();
/// Writes the file if the list has changed, and empties the list.
void G_SaveAccessList();
PrivilegeLevel G_AccessLevelOfClient(int clientNum);
