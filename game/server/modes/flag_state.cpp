/*
 * Keeps a state for each flag and brings the flags home. State changes go through G_SetFlagState,
 * which reports to the statistics and rewrites the config text that clients read when the state
 * differs. A return is built in layers: G_FlagHome moves the entities and sets the state,
 * G_ReturnFlag adds the sound and G_AnnounceFlagReturn the message, so a caller picks how much the
 * players notice. G_InitFlagStates has to run before the records can be relied on for a new game.
 */
#include "game/server/modes/flag_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_spawn.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/stats/event_documents.h"

namespace {

constexpr int kRepeatedTakeMsec = 2000;

struct FlagRecord {
    FlagState state;
    int announcedAt;  ///< When the announcer last told that it was taken.
};

/// By Team.
FlagRecord flagRecords[kTeamBlue + 1];

bool HasTwoFlags() { return G_IsFlagGame() && G_GameType() != kGameOneFlag; }

// With two flags the text is one character for red and then one for blue, so a red state of 0 and
// a blue state of 1 give "01". Otherwise it is the plain number of the neutral flag's state. The
// marks are indexed by FlagState, so a new state needs a mark here too.
void PublishStates() {
    constexpr char kTeamFlagMarks[] = "012**";
    if (HasTwoFlags()) {
        G_StoreConfigText(kConfigFlagStatus, "%c%c", kTeamFlagMarks[flagRecords[kTeamRed].state],
                          kTeamFlagMarks[flagRecords[kTeamBlue].state]);
    } else {
        G_StoreConfigInt(kConfigFlagStatus, flagRecords[kTeamFree].state);
    }
}

/// Gives the flag at the base, or null.
GameEntity* G_FlagHome(Team team) {
    GameEntity* home = nullptr;
    for (GameEntity& flag : G_EntitiesOfClass(G_FlagClass(team))) {
        // A dropped flag is a separate entity that exists beside the hidden one of the map, so it
        // is released while the map's own flag is respawned.
        if (G_IsDropped(flag)) {
            G_ReleaseEntity(flag);
        } else {
            RespawnItem(flag);
            home = &flag;
        }
    }
    // Set even when no placed flag was found, so the state does not stay at taken or dropped on a
    // map without one.
    G_SetFlagState(team, kFlagAtBase);
    return home;
}

template <typename Action>
void ForEachFlagInPlay(Action action) {
    if (G_GameType() == kGameOneFlag) action(kTeamFree);
    if (!HasTwoFlags()) return;
    action(kTeamRed);
    action(kTeamBlue);
}

// A flag counts as lost when no copy lies dropped, the placed one is hidden as taken, and no
// opponent carries it. One copy that can still be seen is enough to settle that it is not.
bool IsLost(Team team) {
    for (const GameEntity& flag : G_EntitiesOfClass(G_FlagClass(team))) {
        if (G_IsDropped(flag) || !(flag.state.eFlags & kEntityNoDraw)) return false;
    }
    for (const GameClient& client : G_ConnectedClients()) {
        if (client.currentTeam == OpposingTeam(team) && client.CarriesFlag()) return false;
    }
    // A map without the flag has nothing to lose.
    return G_BaseFlag(team);
}

}  // namespace

void G_SetFlagState(Team team, FlagState state, const GameEntity* cause) {
    G_StatsFlagStatus(cause, team, state);
    // The exchange stores the new state before PublishStates reads the records. Setting the same
    // state again still reaches the statistics, but leaves the config text alone.
    if (std::exchange(flagRecords[team].state, state) != state) PublishStates();
}

void G_InitFlagStates() {
    std::fill(flagRecords, std::end(flagRecords), FlagRecord{});
    ForEachFlagInPlay([](Team team) { G_SetFlagState(team, kFlagAtBase); });
    // A cleared record may already equal the state set above, in which case G_SetFlagState
    // publishes nothing. This call writes the text regardless, replacing what an earlier game
    // left.
    if (G_IsFlagGame()) PublishStates();
}

void G_AllFlagsHome() { ForEachFlagInPlay(G_FlagHome); }

GameEntity* G_BaseFlag(Team team) {
    for (GameEntity& flag : G_EntitiesOfClass(G_FlagClass(team))) {
        if (!G_IsDropped(flag)) return &flag;
    }
    return nullptr;
}

void G_ReturnSound(Team team, Vec3 origin) {
    G_TeamSoundEvent(team == kTeamBlue ? kTeamSoundBlueFlagReturned : kTeamSoundRedFlagReturned, origin);
}

void G_ReturnFlag(Team team) {
    const GameEntity* home = G_FlagHome(team);
    // The flag's state has already been set to at base here; without a placed flag there is just
    // no position to play the sound from.
    if (!home) return G_ConsolePrintf("Warning:  NULL passed to Team_ReturnFlagSound\n");
    G_ReturnSound(team, home->state.pos.trBase);
}

void G_AnnounceFlagReturn(Team team) {
    G_ReturnFlag(team);
    if (team == kTeamFree) {
        G_SendPrint(kAllClients, "^3The flag has returned!\n");
    } else {
        G_SendPrint(kAllClients, "^3The %s flag^3 has returned!\n", G_TeamLabel(team));
    }
}

void G_AnnounceFlagTaken(Team team, const GameEntity& flag, const GameEntity& taker) {
    if (!IsRedOrBlue(team)) return;
    // In a stand-off the other flag is away from its base too, and a flag may change hands
    // quickly. Outside one, each take is announced.
    const bool isStandOff = flagRecords[OpposingTeam(team)].state != kFlagAtBase;
    if (isStandOff && G_HappenedWithin(flagRecords[team].announcedAt, kRepeatedTakeMsec)) return;
    // Moves on only when the sound plays. After a sound at 10000, a stand-off take at 11500 is
    // silent and leaves 10000 in place, so silent takes do not prolong the quiet.
    flagRecords[team].announcedAt = level.levelTime;
    const TeamSound sound = team == kTeamBlue ? kTeamSoundBlueFlagTaken : kTeamSoundRedFlagTaken;
    G_TeamSoundEvent(sound, flag.state.pos.trBase).state.otherEntityNum = taker.Number();
}

void G_CheckLostFlag(Team team) {
    if (IsLost(team)) G_AnnounceFlagReturn(team);
}

void G_FlagDropped(GameEntity& flag) {
    if (flag.item->IsFlag()) G_SetFlagState(G_TeamOfFlag(flag.item->tag), kFlagDropped);
}

void G_DroppedFlagTimeout(GameEntity& flag) {
    // In Attack and Defend a flag that times out is left where it lies. In other modes it goes
    // home with the sound but without the message.
    if (G_GameType() != kGameAttackDefend) G_ReturnFlag(G_TeamOfFlag(flag.item->tag));
}

void G_DroppedFlagLost(GameEntity& flag) { G_AnnounceFlagReturn(G_TeamOfFlag(flag.item->tag)); }

const ItemRecord* G_GiveUpFlag(GameClient& client) {
    for (const Powerup flag : {kPowerupNeutralFlag, kPowerupRedFlag, kPowerupBlueFlag}) {
        // The exchange clears the powerup as it tests it, so a second call cannot give the same
        // flag again. The item returned is how the caller still learns which team's flag it was.
        if (std::exchange(client.ps.powerups[flag], 0) != 0) return BG_ItemForPowerupNum(flag);
    }
    return nullptr;
}

void G_ReturnCarriedFlag(GameClient& client) {
    if (const ItemRecord* flag = G_GiveUpFlag(client)) G_AnnounceFlagReturn(G_TeamOfFlag(flag->tag));
}
