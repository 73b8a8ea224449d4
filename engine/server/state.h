#pragma once

#include <cstdint>
#include <span>

#include "abi/game/configstrings.h"
#include "engine/server/clients/client.h"

enum ServerRunState : int32_t { kServerStopped, kServerLoading, kServerRunning };

/// What the parts of the server share about the running level.
struct ServerState {
    ServerRunState runState = kServerStopped;
    bool restarting = false;  ///< Inside a map restart, where configstrings change although no map runs.

    int gameTime = 0;     ///< In ms; advances in whole frames.
    int realTime = 0;     ///< In ms; advances also while the game is paused, and across maps.
    int pendingMsec = 0;  ///< Time that has passed and is not yet a whole frame.

    int32_t serverId = 0;       ///< Changes at each map start and restart.
    int32_t levelServerId = 0;  ///< What `serverId` was when the map started.
    int32_t checksumFeed = 0;   ///< Keys this level's pak checksums and user commands.
    int snapshotToggle = 0;     ///< kSnapshotRestartToggle or 0.

    /// One for each of sv_maxclients; none while no server runs.
    std::span<ServerClient> clients;
};

extern ServerState server;

inline int SV_ClientNumber(const ServerClient& client) { return static_cast<int>(&client - server.clients.data()); }
/// Null for a number outside the slots.
inline ServerClient* SV_FindClient(int64_t number) {
    return B_InRange(number, std::ssize(server.clients)) ? &server.clients[static_cast<size_t>(number)] : nullptr;
}
