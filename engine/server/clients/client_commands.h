#pragma once

struct ServerClient;

/// Executes a client's command: one of the server's own, or else the game's.
void SV_DispatchClientCommand(ServerClient& client, const char* text);
