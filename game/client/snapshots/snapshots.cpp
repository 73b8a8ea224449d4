#include "game/client/snapshots/snapshots.h"

#include <algorithm>

#include "abi/game/events.h"
#include "abi/net/protocol.h"
#include "game/client/commands/server_commands.h"
#include "game/client/entities/motion.h"
#include "game/client/events/events.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/prediction/collision.h"
#include "game/client/prediction/player_transition.h"
#include "game/client/prediction/prediction.h"
#include "game/client/prediction/triggers.h"
#include "game/shared/player_events.h"

namespace {

constexpr int kSuspiciousSnapshotGap = 1000;

SnapshotRecord buffers[2];

/// The buffer whose entities the solid and trigger lists hold. A buffer stays as it was fetched while it is the
/// current or the next snapshot, so the lists are built again only from another one, or from one fetched again.
const SnapshotRecord* solidsSource = nullptr;

void CollectSolidEntities() {
    const SnapshotRecord* source = &CG_PhysicsSnapshot();
    if (source == solidsSource) return;
    CG_CollectSolidEntities();
    solidsSource = source;
}

bool Teleported(int32_t oldFlags, int32_t newFlags) { return (oldFlags ^ newFlags) & kEntityTeleportToggle; }

/// Fetches into the buffer that the current snapshot does not use. Null when the engine has nothing newer.
SnapshotRecord* CG_ReadNextSnapshot() {
    if (int64_t{cg.latestSnapshotNum} - cgs.processedSnapshotNum > kSuspiciousSnapshotGap) {
        CG_ConsolePrintf("WARNING: CG_ReadNextSnapshot: way out of range, %i > %i\n", cg.latestSnapshotNum,
                         cgs.processedSnapshotNum);
        // The engine holds far fewer than this, and asking for each of two billion numbers would hang the client.
        cgs.processedSnapshotNum = cg.latestSnapshotNum - kSuspiciousSnapshotGap;
    }
    SnapshotRecord& spare = buffers[cg.snap == &buffers[0] ? 1 : 0];
    if (solidsSource == &spare) solidsSource = nullptr;
    while (cgs.processedSnapshotNum < cg.latestSnapshotNum) {
        if (CG_SysFetchSnapshot(++cgs.processedSnapshotNum, spare)) {
            CG_LagometerSnapshot(&spare);
            return &spare;
        }
        if (cg.snap) CG_LagometerSnapshot(nullptr);
    }
    return nullptr;
}

/// For an entity that does not continue from the snapshot before.
void CG_ClearEntityLerp(ClientEntity& entity) {
    if (entity.snapshotTime < cg.time - kEventLifetime) entity.previousEvent = 0;
    entity.trailTime = cg.snap->serverTime;
    entity.drawOrigin = entity.current.origin;
    entity.drawAngles = entity.current.angles;
    CG_FollowMoverPath(entity, entity.current, false);
    if (entity.current.eType == ET_PLAYER) ResetPlayerEntity(entity);
}

void MakeCurrent(const entityState& state) {
    ClientEntity& entity = clientEntities[state.number];
    entity.current = state;
    entity.currentValid = true;
    if (!entity.interpolate) CG_ClearEntityLerp(entity);
    entity.interpolate = false;
    CG_CheckEntityEvents(entity);
    entity.snapshotTime = cg.snap->serverTime;
}

/// The viewed player is not among the snapshot's entities, so its entity is made from the player state.
void AdoptViewedPlayer() {
    ClientEntity& viewed = clientEntities[CG_ViewedClient()];
    BG_EntityFromPlayerState(cg.snap->player, viewed.current, false);
    viewed.interpolate = false;
}

void AdoptEntities() {
    for (const entityState& state : CG_EntitiesOf(*cg.snap)) MakeCurrent(state);
    CG_UpdateTeamInfoFromSnapshot(*cg.snap);
}

void SetFirstSnapshot(SnapshotRecord& snapshot) {
    cg.snap = &snapshot;
    AdoptViewedPlayer();
    CollectSolidEntities();
    CG_RunPendingServerCommands(snapshot.serverCommandSequence);
    CG_NoteSpawn();
    AdoptEntities();
}

void SetNextSnapshot(SnapshotRecord& snapshot) {
    cg.nextSnap = &snapshot;
    BG_EntityFromPlayerState(snapshot.player, clientEntities[snapshot.player.clientNum].next, false);
    const playerState& player = cg.snap->player;
    clientEntities[player.clientNum].interpolate = true;

    for (const entityState& state : CG_EntitiesOf(snapshot)) {
        ClientEntity& entity = clientEntities[state.number];
        entity.next = state;
        entity.interpolate = entity.currentValid && !Teleported(entity.current.eFlags, state.eFlags);
        CG_FollowMoverPath(entity, state, entity.interpolate);
    }
    cg.nextFrameTeleport = Teleported(player.eFlags, snapshot.player.eFlags) ||
                           player.clientNum != snapshot.player.clientNum ||
                           ((cg.snap->flags ^ snapshot.flags) & kSnapshotRestartToggle);
    CollectSolidEntities();
}

void CG_TransitionSnapshot() {
    CG_RunPendingServerCommands(cg.nextSnap->serverCommandSequence);
    const SnapshotRecord& old = *cg.snap;
    for (const entityState& state : CG_EntitiesOf(old)) clientEntities[state.number].currentValid = false;

    cg.snap = cg.nextSnap;
    AdoptViewedPlayer();
    AdoptEntities();
    cg.nextSnap = nullptr;
    cg.thisFrameTeleport |= cg.nextFrameTeleport;
    cg.nextFrameTeleport = false;
    CollectSolidEntities();
    if (!CG_IsPredicting()) CG_PlayerStateChanged(cg.snap->player, old.player);
}

void NoteLatestSnapshot() {
    int latest = 0;
    CG_SysLatestSnapshotNumber(latest, cg.latestSnapshotTime);
    if (latest < cg.latestSnapshotNum) CG_Abort("CG_ProcessSnapshots: n < cg.latestSnapshotNum");
    cg.latestSnapshotNum = latest;
}

/// False when there is none to be had.
bool EnsureNextSnapshot() {
    if (cg.nextSnap) return true;
    SnapshotRecord* snapshot = CG_ReadNextSnapshot();
    if (!snapshot) return false;
    if (snapshot->serverTime < cg.snap->serverTime) CG_Abort("CG_ProcessSnapshots: Server time went backwards");
    SetNextSnapshot(*snapshot);
    return true;
}

}  // namespace

void CG_ProcessSnapshots() {
    NoteLatestSnapshot();
    while (!cg.snap) {
        SnapshotRecord* snapshot = CG_ReadNextSnapshot();
        if (!snapshot) return;
        if (!(snapshot->flags & kSnapshotNotActive)) SetFirstSnapshot(*snapshot);
    }
    while (EnsureNextSnapshot() && (cg.time < cg.snap->serverTime || cg.time >= cg.nextSnap->serverTime)) {
        CG_TransitionSnapshot();
    }
    cg.time = std::max(cg.time, cg.snap->serverTime);
    const auto sinceCurrent = [](int time) { return static_cast<float>(int64_t{time} - cg.snap->serverTime); };
    cg.frameInterpolation = cg.nextSnap ? sinceCurrent(cg.time) / sinceCurrent(cg.nextSnap->serverTime) : 0;
}
