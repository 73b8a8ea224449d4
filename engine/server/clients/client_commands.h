#pragma once

struct ServerClient;

/// Executes a client's command: one of the server's own, or else the game's.
void SV_DispatchClientCommand(ServerClient& client, const char* text);
/// Forgets how fast the slot's last client talked.
void SV_ResetFloodProtection(const ServerClient& client);
