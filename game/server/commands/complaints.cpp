/*
 * Lets the victim of a team kill complain about the killer, and bans and disconnects a killer who
 * reaches g_complaintLimit. An offer stores the killer's slot and a deadline in the victim's
 * client, where the answer or G_ComplaintCancel later clears them. The "complaint" server command
 * carries either the killer's slot, from 0 up, or a negative outcome, so the two ranges must stay
 * apart.
 */
#include "game/server/commands/complaints.h"

#include "game/server/commands/access_list.h"
#include "game/server/commands/arguments.h"
#include "game/server/level/level.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

// An offer made at level time 60000 can be answered up to and including 75500.
constexpr int kAnswerMsec = 15500;

/// What the "complaint" server command says in place of a killer's number.
enum ComplaintOutcome { kFiled = -1, kDropped = -2, kImmuneAtAnswer = -3, kImmuneAtKill = -4 };

void Tell(const GameClient& victim, int killerOrOutcome) {
    G_SendCommand(victim.Number(), "complaint %i", killerOrOutcome);
}

bool ComplaintsApply() { return g_complaintLimit.integer != 0 && !G_InWarmup(); }

// With a limit of 5, the first four complaints warn the killer and the fifth removes it. A local
// client is only ever warned.
void File(const GameClient& victim, GameClient& killer) {
    killer.complaintsReceived = B_SaturatingAdd(killer.complaintsReceived, 1);
    if (killer.isLocal || killer.complaintsReceived < g_complaintLimit.integer) {
        return G_SendPrint(killer.Number(), "^1Warning^7: Complaint filed against you by %s.\n", victim.playerName);
    }
    // A ban that cannot be stored is only logged, and the disconnect follows either way.
    if (!G_AccessSet(G_SysClientAccountNumber(killer.Number()), kPrivilegeBanned, true)) {
        G_ConsolePrintf("Could not retain temporary complaint ban for client %i\n", killer.Number());
    }
    G_SysDisconnectClient(killer.Number(), "kicked after too many complaints.");
}

}  // namespace

void G_ComplaintOffer(GameEntity& victim, GameEntity& killer, MeansOfDeath means) {
    if (&victim == &killer || !G_SameTeam(victim, killer) || !G_IsTeamGameType(G_GameType())) return;
    if (!ComplaintsApply() || means == MOD_TELEFRAG || killer.IsBot()) return;
    GameClient& client = *victim.client;
    if (killer.client->privilegeLevel == kPrivilegeAdmin) return Tell(client, kImmuneAtKill);
    Tell(client, killer.Number());
    // A later offer overwrites an earlier one, so the victim can answer for the latest killer
    // only.
    client.complaintTarget = killer.Number();
    client.complaintDeadline = G_LevelTimePlus(kAnswerMsec);
}

void G_ComplaintAnswer(GameEntity& victim) {
    GameClient& client = *victim.client;
    const int target = client.complaintTarget;
    const bool open = level.levelTime <= client.complaintDeadline && ComplaintsApply() && G_IsClientSlot(target) &&
                      gameClients[target].IsConnected();
    if (open && gameClients[target].privilegeLevel == kPrivilegeAdmin) return Tell(client, kImmuneAtAnswer);
    // Cleared before the answer is read, so that a repeated command finds nothing open.
    client.complaintTarget = client.complaintDeadline = -1;
    if (!open) return;

    if (G_AnswerIsYes()) {
        File(client, gameClients[target]);
        Tell(client, kFiled);
    } else {
        G_SysCommandToClient(target, "print\"No complaint filed against you.\n\"");
        Tell(client, kDropped);
    }
}

// Without this, an open offer would point at whoever takes the slot next.
void G_ComplaintCancel(int clientNum) {
    for (GameClient& client : G_ConnectedClients()) {
        if (client.complaintTarget != clientNum) continue;
        client.complaintTarget = -1;
        client.complaintDeadline = 0;
        Tell(client, kDropped);
    }
}
