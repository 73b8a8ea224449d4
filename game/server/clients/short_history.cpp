// The short history of player positions, along which the targets of one instant-hit shot are moved back.

#include <algorithm>
#include <optional>

#include "game/server/clients/lag_compensation.h"
#include "game/server/clients/position_sample.h"
#include "game/server/level/level.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

// The fixed size of the arrays; g_lagHaxHistory may use a shorter part of them.
constexpr int kMostSamples = 256;
constexpr Weapon kInstantHitWeapons[] = {kWeaponMachineGun, kWeaponShotgun,  kWeaponLightning,
                                         kWeaponRailgun,    kWeaponChaingun, kWeaponHeavyMachineGun};

/// Its time is 0 when it holds no player.
using LagHistoryEntry = PositionSample;

// One per client number. Just the first `ringLength` entries are in use, and `newest` is an index
// into them.
struct SlotHistory {
    LagHistoryEntry ring[kMostSamples];
    int newest;
    std::optional<PositionSample> truePosition;  ///< During a shot.
};

SlotHistory histories[kMaxClients];
int ringLength = 0;  ///< 0 while the history is off.

const LagHistoryEntry& EntryOfAge(const SlotHistory& history, int age) {
    // Adding the length keeps the sum from going negative: with length 10 and newest 2, age 5 is
    // (2 + 10 - 5) % 10 = 7. The length must not be 0.
    return history.ring[(history.newest + ringLength - age) % ringLength];
}

void G_LagHistoryRewind(GameEntity& player, int time) {
    const SlotHistory& history = histories[player.Number()];
    // Nothing to do for a time after the newest sample. A newest entry marked 0 also ends here,
    // for any positive time.
    if (time > EntryOfAge(history, 0).time) return;
    int age = 0;
    // Goes back until an entry is no later than the wanted time, the ring ends, or the next entry
    // is not older.
    while (age + 1 < ringLength && EntryOfAge(history, age).time > time &&
           EntryOfAge(history, age + 1).time < EntryOfAge(history, age).time) {
        ++age;
    }
    const LagHistoryEntry& reached = EntryOfAge(history, age);
    // The walk ran into an empty entry, so the player stays where it is.
    if (reached.time == 0) return;

    PositionSample position = reached;
    // For samples at 1000 and 1050 and a time of 1020, the origin lies 0.4 of the way from the
    // older. A time before the oldest sample takes that sample unchanged. The walk steps to
    // strictly older entries, so the division is never by 0.
    if (age > 0 && time >= reached.time) {
        position = EntryOfAge(history, age - 1);
        position.origin = Lerp(reached.origin, position.origin, G_FractionBetween(reached, position, time));
    }
    G_LinkAtSample(player, position);
}

}  // namespace

void G_LagHistoryInit() {
    // Either setting at 0 or below turns the history off.
    ringLength = g_lagHaxMs.integer > 0 ? std::max(g_lagHaxHistory.integer, 0) : 0;
    if (ringLength > kMostSamples) {
        G_ConsolePrintf("g_lagHaxHistory %d exceeds safe history capacity; using %d\n", ringLength, kMostSamples);
        ringLength = kMostSamples;
    }
    for (SlotHistory& history : histories) history = {};
}

void G_LagHistoryStore(const GameEntity& player) {
    if (ringLength == 0 || !IsClientNumber(player.Number())) return;
    SlotHistory& history = histories[player.Number()];
    history.newest = (history.newest + 1) % ringLength;
    // An entity that isn't a player at the moment still takes an entry, marked with time 0, so the
    // ring keeps its rhythm.
    history.ring[history.newest] =
        G_SampleAt(player, player.state.pos.trBase, player.state.eType == ET_PLAYER ? level.levelTime : 0);
}

void G_LagHistoryForget(GameEntity& player) {
    if (!IsClientNumber(player.Number())) return;
    SlotHistory& history = histories[player.Number()];
    // One empty entry is enough: a later rewind that walks back to it stops there and can't reach
    // the older samples.
    history.ring[history.newest].time = 0;
    history.truePosition.reset();
}

void G_LagHistoryRewindAll(GameEntity& shooter) {
    if (g_unlagged.integer != kUnlaggedByShortHistory || ringLength == 0 || g_lagHaxMs.integer <= 0) return;
    if (!shooter.client || shooter.IsBot() || std::ranges::count(kInstantHitWeapons, shooter.state.weapon) == 0) return;

    // Limits how far back a shot reaches. At level time 10000 with a limit of 80, a command from
    // 9850 is judged at 9920.
    const int time = std::max(shooter.client->ps.commandTime, level.levelTime - g_lagHaxMs.integer);
    // Leftovers would make the restore move players that this shot did not touch.
    for (SlotHistory& history : histories) history.truePosition.reset();
    for (GameEntity& target : G_ClientEntities()) {
        if (&target == &shooter || !target.client->IsConnected() || target.client->IsWatching()) continue;
        // Saved before the rewind overwrites it. G_LagHistoryRestoreAll has to follow the shot, or
        // the targets stay in the past.
        histories[target.Number()].truePosition = G_SampleAt(target, target.currentOrigin, level.levelTime);
        G_LagHistoryRewind(target, time);
    }
}

void G_LagHistoryRestoreAll() {
    for (GameEntity& target : G_ClientEntities()) {
        std::optional<PositionSample>& position = histories[target.Number()].truePosition;
        if (position) G_LinkAtSample(target, *position);
        position.reset();
    }
}
