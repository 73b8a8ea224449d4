/*
 * Answers questions about sides and carried objectives, for a bot and for the clients around it. A
 * bot's own team comes from its player configstring, while comparing two clients reads the team
 * stored in gameClients, so the two answers have separate sources. What the bot carries is read
 * from its inventory, what others carry from their entity information or entity state. The carrier
 * searches share one loop, FindClient, and differ in the test they hand it.
 */
#include "abi/game/configstrings.h"
#include "base/text/info.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"

// Which side a bot and the players around it are on, and who carries what.

namespace {

/// What a client search looks for in another client.
using CarrierTest = bool (*)(const BotState& bot, int client, const AreaEntityInfo& info);

/// The first other client with valid information that passes the test, or -1.
int FindClient(BotState& bot, CarrierTest test) {
    for (int client = 0; client < level.maxClients; ++client) {
        if (client == bot.client) continue;
        const AreaEntityInfo info = BotEntityInfo(client);
        // Validity is checked first, so a test never gets the information of an invalid client.
        // The lowest matching client number wins, not the nearest client.
        if (info.valid && test(bot, client, info)) return client;
    }
    return -1;
}

bool IsTeamFlagCarrier(const BotState& bot, int client, const AreaEntityInfo& info) {
    return BotOnSameTeam(bot, client) && EntityHoldsFlag(info);
}

bool IsVisibleTeamFlagCarrier(const BotState& bot, int client, const AreaEntityInfo& info) {
    // Sight is checked last in the visible tests, so it is worked out just for clients that
    // already match by team and load.
    return IsTeamFlagCarrier(bot, client, info) && BotSeesAround(bot, client);
}

bool IsVisibleEnemyFlagCarrier(const BotState& bot, int client, const AreaEntityInfo& info) {
    // Outside team games BotOnSameTeam is false for everyone, so there each other flag holder
    // counts as an enemy.
    return !BotOnSameTeam(bot, client) && EntityHoldsFlag(info) && BotSeesAround(bot, client);
}

bool IsVisibleTeamCubeCarrier(const BotState& bot, int client, const AreaEntityInfo& info) {
    return BotOnSameTeam(bot, client) && EntityHoldsCubes(info) && BotSeesAround(bot, client);
}

bool IsVisibleEnemyCubeCarrier(const BotState& bot, int client, const AreaEntityInfo& info) {
    return !BotOnSameTeam(bot, client) && EntityHoldsCubes(info) && BotSeesAround(bot, client);
}

}  // namespace

int BotTeamOf(const BotState& bot) {
    if (!IsClientNumber(bot.client)) return kTeamFree;
    // The team is the "t" key of the player's info string; a value that is neither red nor blue
    // comes back as kTeamFree.
    const int team = Info_IntForKey(G_SysFetchConfigstring(kConfigPlayers + bot.client), "t");
    return IsRedOrBlue(team) ? team : kTeamFree;
}

int BotEnemyTeamOf(const BotState& bot) {
    const int team = BotTeamOf(bot);
    return IsRedOrBlue(team) ? OpposingTeam(team) : kTeamFree;
}

bool BotOnSameTeam(const BotState& bot, int client) {
    // Both numbers index gameClients below, so they are checked first. Without a team game the
    // answer is false even for two clients with the same team value.
    if (!IsClientNumber(bot.client) || !IsClientNumber(client) || !TeamGameActive()) return false;
    return gameClients[bot.client].currentTeam == gameClients[client].currentTeam;
}

bool TeamGameActive() { return IsTeamGame(BotGameType()); }

// Gives the team whose flag is held, or 0 for none, so callers can also use it as a plain
// condition.
int BotCarriesEnemyFlag(const BotState& bot) {
    if (!BotIsCaptureGame(BotGameType())) return 0;
    if (bot.inventory[kInvRedFlag] > 0) return kTeamRed;
    return bot.inventory[kInvBlueFlag] > 0 ? kTeamBlue : 0;
}

bool BotCarriesNeutralFlag(const BotState& bot) {
    return BotGameType() == kGameOneFlag && bot.inventory[kInvNeutralFlag] > 0;
}

bool BotCarriesCubes(const BotState& bot) {
    return BotGameType() == kGameHarvester && (bot.inventory[kInvRedCubes] > 0 || bot.inventory[kInvBlueCubes] > 0);
}

bool EntityHoldsCubes(const AreaEntityInfo& info) {
    if (BotGameType() != kGameHarvester) return false;
    entityState state;
    BotCopyEntityState(info.number, state);
    return state.generic1 > 0;
}

int BotFlagCarrierOfTeam(BotState& bot) { return FindClient(bot, IsTeamFlagCarrier); }
int BotSeesTeamFlagCarrier(BotState& bot) { return FindClient(bot, IsVisibleTeamFlagCarrier); }
int BotSeesEnemyFlagCarrier(BotState& bot) { return FindClient(bot, IsVisibleEnemyFlagCarrier); }

int BotSeesTeamCubeCarrier(BotState& bot) {
    // EntityHoldsCubes would refuse each client in other game types anyway; testing here saves the
    // whole loop.
    return BotGameType() == kGameHarvester ? FindClient(bot, IsVisibleTeamCubeCarrier) : -1;
}

int BotSeesEnemyCubeCarrier(BotState& bot) {
    return BotGameType() == kGameHarvester ? FindClient(bot, IsVisibleEnemyCubeCarrier) : -1;
}
