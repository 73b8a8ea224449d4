#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "abi/game/configstrings.h"
#include "abi/game/player_state.h"
#include "abi/game/shared_entity.h"
#include "abi/game/usercmd.h"
#include "base/text/info.h"
#include "engine/common/net/channel.h"
#include "engine/server/clients/reliable_queue.h"

enum ServerClientState : int32_t {
    kSlotFree,
    kSlotZombie,     ///< Dropped; the slot lingers so that the reason can reach the client.
    kSlotConnected,  ///< Has no game state yet.
    kSlotPrimed,     ///< Has been sent the game state, and is loading.
    kSlotActive,     ///< In the game.
};

constexpr int kMaxDisplayNameChars = 32;

/// How far the game state has got.
struct GamestateDelivery {
    bool sent = false;
    bool acknowledged = false;
    int32_t messageNumber = 0;
    int sentAt = 0;    ///< In real time.
    int attempts = 0;  ///< Sends since the client last acknowledged one.
};

/// When a client may be sent something.
struct SendSchedule {
    int rate = 0;          ///< Bytes a second; 0 is unlimited.
    int snapshotMsec = 0;  ///< The least time between snapshots.
    int lastSnapshotTime = 0;
    int busyUntil = 0;         ///< On the system clock: what was sent has used the rate up until then.
    bool rateDelayed = false;  ///< A snapshot was held back since the last one sent.
};

/// Who a client is to the online services.
struct PlatformIdentity {
    uint64_t id = 0;          ///< Its Steam identifier, or an anonymous one.
    bool hasSession = false;  ///< Steam has accepted its ticket for checking.
    bool verified = false;    ///< Steam has confirmed that the account is its own.
};

/// One slot of the server. Times are the server's real time, in ms.
struct ServerClient {
    bool IsBot() const { return channel.remoteAddress.type == kAddressBot; }
    /// Whether packets lead to it: it is neither a bot nor scripted.
    bool HasConnection() const { return channel.remoteAddress.type >= kAddressLoopback; }

    ServerClientState state = kSlotFree;
    SharedEntity* entity = nullptr;  ///< From its game state on.
    char userinfo[kMaxInfoString] = "";
    char name[kMaxDisplayNameChars] = "";
    char country[3] = "";  ///< Two letters, or none.
    const char* location = "Unknown Location";
    PlatformIdentity identity;
    bool rageQuit = false;

    ReliableQueue commands;
    int32_t lastClientCommand = 0;  ///< The number of the last one executed.
    char lastClientCommandText[kMaxReliableCommandChars] = "";
    usercmd lastUsercmd{};

    GamestateDelivery gamestate;
    std::bitset<kMaxConfigstrings> pendingConfigstrings;  ///< Changed since its game state.
    bool pureReportReceived = false;
    bool pure = false;

    int connectTime = 0;
    int lastPacketTime = 0;
    bool awaitingFirstMessage = false;
    int silentFrames = 0;  ///< Frames in a row that found it timed out.
    int ping = 0;
    int32_t deltaMessage = -1;  ///< The snapshot that it asked to have the next one based on, or -1.
    SendSchedule schedule;

    net_channel_t channel{};
};
