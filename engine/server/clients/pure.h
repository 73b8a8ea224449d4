#pragma once

struct ServerClient;

/// Tells clients, through the system info, which paks the level uses and, on a pure server, which they may use.
void SV_PublishPakLists();
/// The client command "cp": drops a client whose report names a pak that the server does not have.
void SV_CheckPureChecksums(ServerClient& client);
/// Whether the client may play: it has proved its paks, or need not.
bool SV_PassesPureCheck(const ServerClient& client);
