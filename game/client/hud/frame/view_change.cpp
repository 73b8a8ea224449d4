/*
 * Notices when the HUD turns to another player or another side, and clears what it held about the
 * last one. CG_CheckViewChange compares the current snapshot with what is remembered, and stores
 * the new view before it calls CG_ResetViewState, so that the same change does not cause a second
 * reset on the next call.
 */
#include "game/client/events/announcer.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/players/players.h"
#include "game/client/startup/startup.h"
#include "game/client/state/state.h"

namespace {

/// Whom the HUD last showed, and from which side.
struct ViewMemory {
    int client = -1;
    int snapshotTeam = -1;
    int keyTeam = -1;  ///< The team that decides whether the view has changed.
};
ViewMemory memory;

void Remember(int client, int snapshotTeam, int recordTeam) {
    memory.client = client;
    memory.snapshotTeam = snapshotTeam == kTeamSpectator ? recordTeam : snapshotTeam;
}

}  // namespace

void CG_CheckViewChange() {
    if (!cg.snap) return;
    const int client = cg.snap->player.clientNum;
    const int snapshotTeam = cg.snap->player.persistant[kPersistTeam];
    const int recordTeam = cgs.clients[client].team;
    const int keyTeam = CG_IsFollowing() || snapshotTeam == kTeamSpectator ? recordTeam : snapshotTeam;

    if (keyTeam != memory.keyTeam) {
        memory.keyTeam = keyTeam;
        Remember(client, snapshotTeam, recordTeam);
        return CG_ResetViewState();
    }
    if (memory.keyTeam == kTeamSpectator) {
        if (snapshotTeam != memory.snapshotTeam) {
            memory.snapshotTeam = snapshotTeam;
            memory.client = client;
            return CG_ResetViewState();
        }
        // In a team game, a view keyed to the spectators may pass from client to client without a
        // reset; elsewhere the test below resets it.
        if (CG_IsTeamGame()) {
            memory.client = client;
            return;
        }
    }
    if (client == memory.client) return;
    Remember(client, snapshotTeam, recordTeam);
    CG_ResetViewState();
}

void CG_ResetViewState() {
    cg.attackerTime = 0;
    cg.damage = {};
    cg.pickup = {};
    cg.killerName[0] = '\0';
    cg.killerIcon = 0;
    CG_ClearRewards();
    cg.powerupFlashTime = 0;
    cg.weaponSelectTime = cg.time;
    CG_RefreshAllClientInfo();
    // The client number comes from the snapshot, so without one there is no entity to reset.
    if (cg.snap) ResetPlayerEntity(clientEntities[cg.snap->player.clientNum]);
}
