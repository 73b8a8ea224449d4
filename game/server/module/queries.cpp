/*
 * Answers the engine's questions about visibility, voice, rights and score from the entities,
 * clients and cvars, and changes none of them. Numbers are checked before they index an array. A
 * number out of range yields false or 0, except that voice counts as blocked.
 */
#include "game/server/module/queries.h"

#include "game/server/level/level.h"
#include "game/server/modes/obelisks.h"
#include "game/server/modes/teams.h"
#include "game/server/settings/cvars.h"

namespace {

/// With this g_allTalk a speaker also hears itself.
constexpr int kAllTalkWithEcho = 2;

// Indexes the entities directly, so callers check both numbers first.
bool G_ClientsOnSameTeam(int a, int b) { return G_EntitiesOnSameTeam(gameEntities[a], gameEntities[b]); }

const GameClient* ClientOf(int entityNum) {
    return IsEntityNumber(entityNum) ? gameEntities[entityNum].client : nullptr;
}

bool IsObjectiveItem(const ItemRecord& item) {
    const GameType type = G_GameType();
    if (item.IsFlag() && (type == kGameCaptureTheFlag || type == kGameOneFlag || type == kGameAttackDefend))
        return true;
    if (item.Is(kItemPowerup, kPowerupQuad) && type == kGameFreeForAll && g_quadHog.integer) return true;
    // Other items, and flags or quads in other modes, count only while they are timer tracked and
    // g_itemTimers is on.
    return item.timerTracked && g_itemTimers.integer;
}

}  // namespace

bool G_QueryPlayerVisible(int viewer, int player) {
    if (!IsClientNumber(viewer) || !IsClientNumber(player)) return false;
    const GameType type = G_GameType();
    // The carrier of the neutral flag is visible to everyone, enemies included.
    if (type == kGameOneFlag && (gameEntities[player].state.powerups & PowerupBit(kPowerupNeutralFlag))) return true;
    if (gameClients[viewer].IsSpectator()) return true;
    return G_ClientsOnSameTeam(viewer, player) || (type == kGameRedRover && g_rrInfected.integer);
}

bool G_QueryHideFromViewer(int viewer, int entityNum) {
    if (!IsClientNumber(viewer) || !IsEntityNumber(entityNum)) return false;
    // The server asks this of every entity for every client in every frame, and only a thaw tick can be hidden.
    const GameEntity& entity = gameEntities[entityNum];
    if (entity.state.eType != ET_EVENT_BASE + int{EV_THAW_TICK}) return false;
    // Only the value 1 of g_freezeThawTick hides the tick, and only from a viewer who is linked
    // into the world.
    if (G_GameType() != kGameFreezeTag || g_freezeThawTick.integer != 1 || !gameEntities[viewer].linked) return false;
    // The tick belongs to the side of its owner: the owner's team keeps it, the others lose it.
    // Without a valid owner it stays visible.
    return IsEntityNumber(entity.ownerNum) &&
           !G_EntitiesOnSameTeam(gameEntities[viewer], gameEntities[entity.ownerNum]);
}

bool G_QueryObjective(int entityNum) {
    if (!IsEntityNumber(entityNum)) return false;
    const GameEntity& entity = gameEntities[entityNum];
    if (entity.item) return IsObjectiveItem(*entity.item);
    return G_GameType() == kGameHarvester && (entity.IsClass(kRedObeliskClass) || entity.IsClass(kBlueObeliskClass));
}

bool G_QueryVoiceBlocked(int speaker, int listener) {
    if (!IsClientNumber(speaker) || !IsClientNumber(listener) || gameEntities[listener].IsBot()) return true;
    const GameClient* client = ClientOf(speaker);
    if (!client || client->voiceMuted) return true;
    // Comes after the mute test, so a muted speaker gets no echo. With g_allTalk at 1 speakers do
    // not hear themselves, with 2 they do.
    if (speaker == listener) return g_allTalk.integer != kAllTalkWithEcho;
    if (g_allTalk.integer || G_InIntermission() || G_WaitingForPlayers()) return false;
    // Without teams a playing speaker is heard by all; a spectator falls through to the team
    // comparison below.
    if (!IsTeamGame(G_GameType()) && !client->IsSpectator()) return false;
    return !G_ClientsOnSameTeam(speaker, listener);
}

bool G_QueryIsAdmin(int entityNum) {
    const GameClient* client = ClientOf(entityNum);
    return client && client->privilegeLevel == kPrivilegeAdmin;
}

bool G_QueryEnemies(int a, int b) {
    // The range checks stand first because the team test and the spectator tests index by these
    // numbers.
    return IsClientNumber(a) && IsClientNumber(b) && a != b && !G_ClientsOnSameTeam(a, b) &&
           !gameClients[a].IsSpectator() && !gameClients[b].IsSpectator();
}

int G_QueryScore(int entityNum) {
    const GameClient* client = ClientOf(entityNum);
    return client ? client->Score() : 0;
}
