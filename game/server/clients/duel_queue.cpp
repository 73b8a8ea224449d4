/*
 * Keeps the order of spectators who wait for a turn in Duel, based on queueJoinTime.
 * G_AssignQueuePositions numbers them and marks those whose number moved; G_RefreshDuelQueue
 * clears the marks and touches the user info of the queued clients. G_NextDuelChallenger searches
 * by time itself and does not depend on the numbers.
 */
#include "game/server/clients/duel_queue.h"

#include <utility>

#include "base/sort.h"
#include "base/text/info.h"
#include "game/server/clients/userinfo.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"

namespace {

bool WantsToDuel(const GameClient& client) { return client.IsSpectator() && !client.spectatorOnly; }

}  // namespace

void G_AssignQueuePositions() {
    if (G_GameType() != kGameDuel) return;
    FixedVector<GameClient*, kMaxClients> queue;
    for (GameClient& client : G_PresentClients()) {
        if (WantsToDuel(client)) queue.push_back(&client);
    }
    // Among equals the lower slot goes first, as it does when the next challenger is chosen.
    BG_QuickSort(queue, [](const GameClient* a, const GameClient* b) {
        if (a->queueJoinTime != b->queueJoinTime) return a->queueJoinTime < b->queueJoinTime ? -1 : 1;
        return a->Number() - b->Number();
    });
    int position = 0;
    for (GameClient* client : queue) {
        // When the first of three leaves, the others go from 2 and 3 to 1 and 2, and both are
        // marked.
        if (client->queuePosition != ++position) client->queueChanged = true;
        client->queuePosition = position;
    }
}

void G_RefreshDuelQueue() {
    if (G_GameType() != kGameDuel) return;
    bool changed = false;
    // The loop visits every client even after a hit, so that no mark is left over for the next
    // call.
    for (GameClient& client : G_PresentClients()) changed |= std::exchange(client.queueChanged, false);
    if (!changed) return;
    for (const GameClient& client : G_PresentClients()) {
        if (client.spectatorOnly || client.queuePosition == 0) continue;
        const int task = Info_IntForKey(G_SysFetchUserinfo(client.Number()), "teamtask");
        // Flipping between 0 and 1 makes the stored value differ from the last one each time.
        G_SetUserinfoNumber(client.Number(), "teamtask", task == 0);
    }
}

GameClient* G_NextDuelChallenger() {
    GameClient* next = nullptr;
    for (GameClient& client : G_PresentClients()) {
        if (!WantsToDuel(client) || client.specTarget < 0) continue;
        // A client that is still connecting and has no join time would otherwise count as the
        // longest waiting, since 0 is the smallest time.
        if (!client.IsConnected() && client.queueJoinTime == 0) continue;
        if (!next || client.queueJoinTime < next->queueJoinTime) next = &client;
    }
    return next;
}
