/*
 * Moves players back to where they were at an earlier time, so that a shot can be traced against
 * them, and then returns them. Each client has a ring of position samples, one stored at the end
 * of each frame that it plays. G_RewindForShot picks the time and G_RestoreAfterShot must follow
 * it within the same frame, because a saved position counts only for the level time at which it
 * was saved.
 */
#include "game/server/clients/lag_compensation.h"

#include "game/server/clients/position_sample.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

namespace {

/// The value of g_unlagged that rewinds to when a command arrived, and not to the time that it bears.
constexpr int kUnlaggedByArrival = 0;

const PositionSample& SampleOfAge(const ClientHistory& history, int age) {
    // Adding the length keeps the index from going negative: with the newest sample at index 0,
    // age 1 is the last entry.
    return history.positionHistory[(history.historyNewest + kPositionHistoryLength - age) % kPositionHistoryLength];
}

/// For a time before the newest sample.
PositionSample PositionAt(const ClientHistory& history, int time) {
    for (int age = 1; age < kPositionHistoryLength; ++age) {
        const PositionSample& older = SampleOfAge(history, age);
        if (older.time > time) continue;
        const PositionSample& newer = SampleOfAge(history, age - 1);
        // Here older.time <= time < newer.time. For samples at 100 and 125, time 110 lies 10 / 25
        // = 0.4 of the way.
        const float fraction = G_FractionBetween(older, newer, time);
        return {Lerp(older.mins, newer.mins, fraction), Lerp(older.maxs, newer.maxs, fraction),
                Lerp(older.origin, newer.origin, fraction), time};
    }
    // The time lies before the whole history, so the oldest sample has to do.
    return SampleOfAge(history, kPositionHistoryLength - 1);
}

bool IsRewound(const GameClient& client) { return client.savedAt != 0 && client.savedAt == level.levelTime; }

void G_RewindClient(GameEntity& player, int time) {
    GameClient& client = *player.client;
    if (time >= SampleOfAge(client, 0).time) return;
    // Only the first rewind of a frame saves the position. A second would otherwise save the
    // rewound place as the real one.
    if (!IsRewound(client)) {
        client.savedState = G_SampleAt(player, player.currentOrigin, level.levelTime);
        client.savedAt = level.levelTime;
    }
    G_LinkAtSample(player, PositionAt(client, time));
}

bool RewindsForShot(const GameEntity& shooter) {
    return g_unlagged.integer != kUnlaggedByShortHistory && shooter.inUse && shooter.client && !shooter.IsBot();
}

}  // namespace

void G_ResetPositionHistory(GameEntity& player) {
    G_LagHistoryForget(player);
    GameClient& client = *player.client;
    client.historyNewest = kPositionHistoryLength - 1;
    for (int age = 0; age < kPositionHistoryLength; ++age) {
        // All samples get the present position with times one frame apart, so that no rewind can
        // pull the player back to where it was before the reset.
        client.positionHistory[client.historyNewest - age] =
            G_SampleAt(player, player.currentOrigin, level.levelTime - age * G_ServerFrameMsec());
    }
}

void G_StorePositionHistory(GameEntity& player) {
    G_LagHistoryStore(player);
    GameClient& client = *player.client;
    client.historyNewest = (client.historyNewest + 1) % kPositionHistoryLength;
    // Takes the position in the entity state and not currentOrigin, since shooters aim at what
    // they were shown.
    client.positionHistory[client.historyNewest] = G_SampleAt(player, player.state.pos.trBase, level.levelTime);
}

void G_RewindAllClients(int time, const GameEntity* skip) {
    for (GameEntity& player : G_ClientEntities()) {
        if (&player != skip && player.linked && !player.client->IsSpectator()) G_RewindClient(player, time);
    }
}

void G_RestoreAllClients(const GameEntity* skip) {
    for (GameEntity& player : G_ClientEntities()) {
        if (&player == skip || player.client->IsSpectator() || !IsRewound(*player.client)) continue;
        // Restoring links the player into the world, so one that was unlinked in the meantime must
        // be unlinked again.
        const bool wasLinked = player.linked;
        G_RestoreClient(player);
        if (!wasLinked) G_SysWorldUnlink(player);
    }
}

void G_RestoreClient(GameEntity& player) {
    GameClient& client = *player.client;
    if (!IsRewound(client)) return;
    G_LinkAtSample(player, client.savedState);
    // Marks the player as restored, so that G_RestoreAllClients passes over one that was put back
    // early.
    client.savedAt = 0;
}

void G_RewindForShot(GameEntity& shooter) {
    if (!RewindsForShot(shooter)) return;
    const GameClient& client = *shooter.client;
    const bool byArrival = g_unlagged.integer == kUnlaggedByArrival;
    G_RewindAllClients(byArrival ? B_WrappingAdd(level.previousTime, client.thinkClockOffset) : client.lastCommandTime,
                       &shooter);
}

void G_RestoreAfterShot(GameEntity& shooter) {
    if (RewindsForShot(shooter)) G_RestoreAllClients(&shooter);
}
