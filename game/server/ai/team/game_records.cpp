/*
 * Answers the bots' questions from the level, entity and client records, with the two hurt queries
 * giving -1 or MOD_UNKNOWN for a number that is not a client slot.
 */
#include "game/server/ai/team/game_records.h"

#include "game/server/clients/client.h"
#include "game/server/level/level.h"
#include "game/server/modes/round_machine.h"

int BotMaxClients() { return level.maxClients; }

bool BotSlotHoldsHuman(int client) {
    const GameEntity& entity = gameEntities[client];
    return G_IsClientSlot(client) && entity.inUse && !entity.IsBot();
}

int BotLastHurtBy(int client) { return G_IsClientSlot(client) ? gameClients[client].lastHurtBy : -1; }

int BotLastHurtMeans(int client) { return G_IsClientSlot(client) ? gameClients[client].lastHurtMod : MOD_UNKNOWN; }

int BotAttackingTeam() { return G_AdTurnTeam(); }
