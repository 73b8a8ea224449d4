#pragma once

#include <cstdint>
#include <span>

#include "abi/game/configstrings.h"
#include "engine/server/clients/client.h"

enum ServerRunState : int32_t { kServerStopped, kServerLoading, kServerRunning };

/// What the parts of the server share about the running level.
struct ServerState {
    ServerRunState runState = kServerStopped;
    bool singlePlayer = false;  ///< Closed to the network.

    int gameTime = 0;     ///< In ms; advances in whole frames.
    int realTime = 0;     ///< In ms; advances also while the game is paused, and across maps.
    int restartTime = 0;  ///< The game time of a delayed map restart, or 0.
    int pendingMsec = 0;  ///< Time that has passed and is not yet a whole frame.

    int32_t serverId = 0;      ///< Changes at each map start.
    int32_t checksumFeed = 0;  ///< Keys this level's pak checksums and user commands.
    int snapshotToggle = 0;    ///< kSnapshotRestartToggle or 0.

    /// One for each of sv_maxclients; none while no server runs.
    std::span<ServerClient> clients;
};

extern ServerState server;

inline int SV_ClientNumber(const ServerClient& client) { return static_cast<int>(&client - server.clients.data()); }
/// Null for a number outside the slots.
inline ServerClient* SV_FindClient(int64_t number) {
    return B_InRange(number, std::ssize(server.clients)) ? &server.clients[static_cast<size_t>(number)] : nullptr;
}

/// The real time that has passed since a stamp.
inline int SV_MsecSince(int stamp) { return B_WrappingSub(server.realTime, stamp); }
