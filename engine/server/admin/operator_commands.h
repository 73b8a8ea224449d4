#pragma once

/// Adds the commands that look at clients and act on them.
void SV_RegisterOperatorCommands();

/// On a dedicated server "say" is the operator's; elsewhere it must reach the server as the player's.
void SV_AddDedicatedCommands();
void SV_RemoveDedicatedCommands();
