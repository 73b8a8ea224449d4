#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "abi/common/files.h"
#include "abi/game/configstrings.h"
#include "abi/game/player_state.h"
#include "abi/game/shared_entity.h"
#include "abi/game/usercmd.h"
#include "base/text/info.h"
#include "engine/common/net/channel.h"
#include "engine/server/client_slots.h"
#include "engine/server/clients/reliable_queue.h"
#include "engine/server/token_bucket.h"

constexpr int kMaxDisplayNameChars = 32;

/// A message that must arrive exactly once. It is repeated under its number, and nothing follows it until it has.
struct HeldMessage {
    bool pending = false;
    int32_t number = 0;
    int sentAt = 0;
    std::vector<uint8_t> bytes;
};

/// When a client may be sent something.
struct SendSchedule {
    int rate = 0;   ///< Bytes a second; 0 is unlimited.
    int snaps = 0;  ///< Snapshots a second; 0 is one for each frame.
    int lastSnapshotTime = 0;
    int64_t busyUntil = 0;     ///< In microseconds of the system clock: the rate is used up until then.
    bool rateDelayed = false;  ///< A snapshot was held back since the last one sent.
};

/// A pak on its way to a client.
struct Download {
    bool inProgress = false;  ///< From the first request to "donedl", over any number of files.
    FileHandle file = kNoFile;
    int size = 0;
    int confirmedBlocks = 0;
    int nextBlock = 0;
    int lastProgress = 0;  ///< On the system clock, in ms.
};

/// Who a client is to the online services.
struct PlatformIdentity {
    uint64_t id = 0;        ///< Its Steam identifier, or an anonymous one.
    bool verified = false;  ///< Steam has confirmed that the account is its own.
    bool statsChanged = false;
};

/// One slot of the server. Times are the server's real time, in ms.
struct ServerClient {
    bool IsBot() const { return channel.remoteAddress.type == kAddressBot; }
    /// Whether packets lead to it: it is neither a bot nor scripted.
    bool HasConnection() const { return channel.remoteAddress.type >= kAddressLoopback; }

    ServerClientState state = kSlotFree;
    int ping = 0;                    ///< Beside the state: every frame reads both for every slot.
    SharedEntity* entity = nullptr;  ///< From its game state on.
    char userinfo[kMaxInfoString] = "";
    char name[kMaxDisplayNameChars] = "";
    char country[3] = "";  ///< Two letters, or none.
    std::string location = "Unknown Location";
    PlatformIdentity identity;
    bool rageQuit = false;

    ReliableQueue commands;
    bool commandsOverflowed = false;
    int32_t lastClientCommand = 0;  ///< The number of the last one executed.
    char lastClientCommandText[kMaxReliableCommandChars] = "";
    usercmd lastUsercmd{};

    TokenBucket commandAllowance;
    TokenBucket userinfoAllowance;
    std::string deferredUserinfo;  ///< A change that came too soon after the others.
    std::string adminCommand;      ///< Runs at the start of the next frame.

    bool enteredLevel = false;  ///< It has been active since its game state, so it can read snapshots.
    std::bitset<kMaxConfigstrings> pendingConfigstrings;  ///< Changed since its game state.
    bool pure = false;                                    ///< Its paks are known to be the server's.

    int connectTime = 0;
    int lastPacketTime = 0;
    bool awaitingFirstMessage = false;
    int silentFrames = 0;       ///< Frames in a row that found it timed out.
    int32_t deltaMessage = -1;  ///< The snapshot that it asked to have the next one based on, or -1.
    SendSchedule schedule;
    HeldMessage held;
    Download download;

    net_channel_t channel{};
};
