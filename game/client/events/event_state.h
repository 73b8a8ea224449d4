#pragma once

#include <array>

#include "abi/client/sound.h"
#include "abi/renderer/handles.h"
#include "base/fixed_vector.h"
#include "base/math/vec3.h"
#include "game/client/commands/server_settings.h"

/// A medal that waits to be shown.
struct Reward {
    SoundHandle sound;
    ShaderHandle icon;
    int count;
};
constexpr size_t kMaxWaitingRewards = 15;

/// What a spectator is told about a major item that was taken.
struct ItemTimer {
    int entityNum;  ///< Of the item.
    int side;       ///< The team whose base it is nearer to; any other number for neither.
    int item;       ///< A row of the item table.
    int remaining;  ///< The ms until it returns.
    int order;      ///< Its squared distance from that base.
    int pairing;    ///< 0 unless it takes turns with other items; then 1 or 2.
    Vec3 position;
};
constexpr size_t kMaxItemTimers = 10;

struct FlagPosition {
    Vec3 origin;
    bool valid;
};
/// By FlagSlot: where each flag, or its base, was last seen.
using FlagPositionTable = std::array<FlagPosition, kFlagSlotCount>;

struct PickupNote {
    int item;  ///< A row of the item table, or 0.
    int time;
    int blendTime;
    int repeats;    ///< How many of the same came in a row.
    int shownItem;  ///< The last one that the HUD drew.
};

/// What entities and their events leave for the HUD.
struct EventState {
    int flashedPowerup;  ///< The one that last took effect.
    int powerupFlashTime;
    PickupNote pickup;

    FixedVector<Reward, kMaxWaitingRewards> waitingRewards;  ///< The oldest first.
    Reward shownReward;
    int rewardTime;  ///< Since when that has been shown; 0 for none.

    FixedVector<ItemTimer, kMaxItemTimers> itemTimers;
    FlagPositionTable flagPositions;

    char killerName[64];  ///< Who killed the local player last; may be empty.
    ShaderHandle killerIcon;
    int followKillerTime;  ///< When a spectator switches to `followKillerClient`; 0 for never.
    int followKillerClient;
};
