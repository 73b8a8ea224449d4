#pragma once

/// Runs the engine's current command for the server's console. False when it is not the game's.
bool G_ServerConsoleCommand();
