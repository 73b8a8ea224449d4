#include "base/text/info.h"
#include "game/server/combat/damage.h"
#include "game/server/level/level.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/extensions.h"
#include "game/server/module/print.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/document.h"
#include "game/server/stats/event_documents.h"
#include "game/server/stats/json_writer.h"
#include "game/shared/player_body.h"

namespace {

void WriteVector(GameJsonWriter& json, const char* key, Vec3 vector) {
    G_JsonBeginObject(json, key);
    G_JsonNumber(json, "X", vector.x);
    G_JsonNumber(json, "Y", vector.y);
    G_JsonNumber(json, "Z", vector.z);
    G_JsonEnd(json);
}

void WriteIntOrNull(GameJsonWriter& json, const char* key, bool applies, int value) {
    if (!applies) return G_JsonNull(json, key);
    G_JsonInt(json, key, value);
}

void WriteBotSkill(GameJsonWriter& json, const GameEntity& player) {
    if (!player.IsBot()) return G_JsonNull(json, "BOT_SKILL");
    G_JsonNumber(json, "BOT_SKILL", Info_FloatForKey(G_SysFetchUserinfo(player.Number()), "skill"));
}

void WriteHoldable(GameJsonWriter& json, int itemIndex) {
    if (!BG_IsItemIndex(itemIndex)) return G_JsonNull(json, "HOLDABLE");
    G_JsonString(json, "HOLDABLE", G_StatsHoldableName(BG_HoldableTag(itemIndex)));
}

void WritePowerups(GameJsonWriter& json, const GameClient& client) {
    if (!G_HasAnyPowerup(client)) return G_JsonNull(json, "POWERUPS");
    G_JsonBeginArray(json, "POWERUPS");
    for (int powerup = kPowerupQuad; powerup < kPowerupCount; ++powerup) {
        if (client.HasPowerup(powerup)) G_JsonString(json, {}, G_StatsPowerupName(powerup));
    }
    G_JsonEnd(json);
}

/// A victim is described as it was just before the fatal hit.
void G_StatsWriteParticipant(GameJsonWriter& json, const char* key, const GameEntity& player, int weapon,
                             bool isVictim) {
    const GameClient& client = *player.client;
    const playerState& ps = client.ps;
    const int ammoWeapon = isVictim ? ps.weapon : weapon;
    G_JsonBeginObject(json, key);
    G_StatsWriteIdentity(client);
    G_JsonInt(json, "TEAM", client.currentTeam);
    G_JsonBool(json, "BOT", player.IsBot());
    WriteBotSkill(json, player);

    G_JsonInt(json, "HEALTH", isVictim ? client.statLastHealth : ps.stats[kStatHealth]);
    G_JsonInt(json, "ARMOR", isVictim ? client.statLastArmor : ps.stats[kStatArmor]);
    if (isVictim) G_JsonInt(json, "STREAK", client.statStreak);
    G_JsonString(json, "WEAPON", G_StatsWeaponName(weapon));
    G_JsonInt(json, "AMMO", B_InRange(ammoWeapon, kWeaponSlots) ? ps.ammo[ammoWeapon] : 0);
    WriteHoldable(json, ps.stats[kStatHoldable]);
    WritePowerups(json, client);

    WriteVector(json, "POSITION", ps.origin);
    WriteVector(json, "VIEW", ps.viewangles);
    G_JsonNumber(json, "SPEED", Length(Horizontal(ps.velocity)));
    G_JsonBool(json, "AIRBORNE", G_IsAirborne(client));
    G_JsonBool(json, "SUBMERGED", player.liquidDepth != kLiquidDry && (player.liquidContents & kContentsWater));
    G_JsonEnd(json);
}

void WriteTeamCounts(GameJsonWriter& json, Team team, const char* aliveKey, const char* deadKey) {
    int alive = 0;
    int dead = 0;
    for (const GameClient& client : G_ConnectedClients()) {
        if (client.currentTeam == team) ++(client.ps.pm_type == kPlayerNormal ? alive : dead);
    }
    WriteIntOrNull(json, aliveKey, IsTeamGame(G_GameType()), alive);
    WriteIntOrNull(json, deadKey, IsTeamGame(G_GameType()), dead);
}

/// Each turn of Attack and Defend counts as a round.
int ReportedRound() {
    return G_GameType() == kGameAttackDefend ? 2 * level.roundNumber + level.adTurn : level.roundNumber;
}

}  // namespace

void G_StatsPlayerKill(const GameEntity& victim, const GameEntity& attacker, MeansOfDeath means) {
    if (!victim.client || !G_StatsExtensionsReady()) return;
    const bool suicide = &attacker == &victim;
    const Team side = victim.client->currentTeam == kTeamRed ? kTeamRed : kTeamBlue;
    GameJsonWriter& json = G_StatsBeginDocument();
    G_StatsWriteMatchHeader();
    if (attacker.client) {
        G_StatsWriteParticipant(json, "KILLER", attacker, G_WeaponOfDeath(means), false);
    } else {
        G_JsonNull(json, "KILLER");
    }
    G_StatsWriteParticipant(json, "VICTIM", victim, victim.state.weapon, true);
    G_JsonString(json, "MOD", G_StatsDeathName(means));
    G_JsonBool(json, "SUICIDE", suicide);
    G_JsonBool(json, "TEAMKILL", !suicide && G_EntitiesOnSameTeam(attacker, victim));
    WriteIntOrNull(json, "ROUND", G_IsRoundBasedType(G_GameType()), ReportedRound());
    WriteTeamCounts(json, side, "TEAM_ALIVE", "TEAM_DEAD");
    WriteTeamCounts(json, OpposingTeam(side), "OTHER_TEAM_ALIVE", "OTHER_TEAM_DEAD");

    const char* text = G_StatsFinishDocument();
    if (!text) return G_ConsolePrintf("^3Stats: the kill document did not fit and was not reported\n");
    if (attacker.client) G_StatsEventSend(attacker.client->accountNumber, "PLAYER_KILL", text);
    G_StatsEventSend(victim.client->accountNumber, "PLAYER_DEATH", text);
}
