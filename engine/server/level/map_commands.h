#pragma once

/// Adds the commands that start, restart and stop a map.
void SV_RegisterMapCommands();
