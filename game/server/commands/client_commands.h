#pragma once

/// Runs the engine's current command for a client.
void G_ClientCommand(int clientNum);
