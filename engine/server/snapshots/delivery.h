#pragma once

#include <cstdint>

struct ServerClient;

/// Primes the client and sends it the level.
void SV_SendGamestate(ServerClient& client);

/// After a game frame: sends a message to each client whose snapshot interval and rate allow one.
void SV_DeliverDueSnapshots();
/// Sends a message at once to each client that has been dropped.
void SV_SendToZombies();

/// The client has this message, which tells how long the way to it and back is.
void SV_AcknowledgeSnapshot(const ServerClient& client, int32_t messageNumber);
/// The mean over the last snapshots, in ms.
int SV_MeasuredPing(const ServerClient& client);
/// The client's next snapshot will need no base.
void SV_ForgetSnapshots(ServerClient& client);
