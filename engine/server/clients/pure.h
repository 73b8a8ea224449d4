#pragma once

struct ServerClient;

/// Tells clients, through the system info, which paks the level uses and, on a pure server, which they may use.
void SV_PublishPakLists();
/// The client command "cp": drops a client whose report names a pak that the server does not have.
void SV_CheckPureChecksums(ServerClient& client);
/// The client command "vdr": the client has loaded its modules anew, so its last report no longer holds. A pure
/// server waits for the next "cp" before it takes the client's moves again.
void SV_WithdrawPureProof(ServerClient& client);
/// Whether the client may play: it has proved its paks, or need not.
bool SV_PassesPureCheck(const ServerClient& client);
