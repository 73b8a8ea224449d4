#pragma once

#include "game/server/clients/client.h"
#include "game/server/module/engine_calls.h"

// What the two histories of lag compensation share.

/// The value of g_unlagged that chooses the short history.
constexpr int kUnlaggedByShortHistory = 1;

inline PositionSample G_SampleAt(const GameEntity& player, Vec3 origin, int time) {
    return {player.mins, player.maxs, origin, time};
}

/// How far a time lies from one sample to a later one.
inline float G_FractionBetween(const PositionSample& older, const PositionSample& newer, int time) {
    return static_cast<float>(time - older.time) / static_cast<float>(newer.time - older.time);
}

inline void G_LinkAtSample(GameEntity& player, const PositionSample& sample) {
    player.mins = sample.mins;
    player.maxs = sample.maxs;
    player.currentOrigin = sample.origin;
    G_SysWorldLink(player);
}
