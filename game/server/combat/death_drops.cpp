/*
 * Turns what a dead player carried into items in the world. Powerups and flags go first, then the
 * weapon in hand where the game type allows it, while skulls have a call of their own. Both public
 * functions read the player's live playerState, so they must run before that state is cleared for
 * a respawn.
 */
#include "base/math/random.h"
#include "game/server/clients/move_events.h"
#include "game/server/combat/death.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/items/dropped_items.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/obelisks.h"
#include "game/server/settings/cvars.h"
#include "game/shared/player_body.h"

namespace {

constexpr float kDegreesBetweenDrops = 45;

// Flags and invisibility drop whatever g_dropPowerups says; the setting decides for the rest.
bool DropsOnDeath(const ItemRecord& item) {
    return g_dropPowerups.integer || item.tag == kPowerupInvisibility || item.IsFlag();
}

void TossPowerups(GameEntity& player) {
    GameClient& client = *player.client;
    float yaw = 0;
    for (int powerup = kPowerupRedFlag; powerup < kPowerupFrozen; ++powerup) {
        // A powerup slot holds the time at which it ends, so a time at or before the level time
        // means that nothing is carried.
        if (powerup == kPowerupFlight || client.ps.powerups[powerup] <= level.levelTime) continue;
        const ItemRecord* item = BG_ItemForPowerupNum(powerup);
        if (!item || !DropsOnDeath(*item)) continue;

        // The yaw grows only for items that really drop: the first leaves at 45 degrees, the
        // second at 90, so they don't land in one heap.
        yaw += kDegreesBetweenDrops;
        GameEntity& drop = G_DropItem(player, *item, yaw);
        drop.count = G_PowerupSecondsLeft(client.ps, powerup);
        if (item->IsFlag()) {
            drop.bounceFactor = g_flagBounce.value;
            drop.isPushable = true;
            drop.activator = &player;
        }
        if (client.runeEntity) {
            client.ps.stats[kStatRune] = kRuneNone;
            client.runeEntity = nullptr;
        }
    }
}

bool WeaponsAreDropped() {
    const GameType type = G_GameType();
    return !g_instaGib.integer && type != kGameRace && type != kGameClanArena && type != kGameAttackDefend &&
           type != kGameRedRover;
}

void TossWeapon(GameEntity& player) {
    const playerState& state = player.client->ps;
    // Relies on the order of the Weapon values: everything up to the machine gun counts as
    // worthless.
    const auto isWorthless = [](int weapon) { return weapon <= kWeaponMachineGun || weapon == kWeaponHook; };

    // A player who dies while switching to a weapon that it has just found drops that one.
    int weapon = player.state.weapon;
    if ((weapon == kWeaponMachineGun || weapon == kWeaponHook) && state.weaponstate == kWeaponDropping) {
        weapon = player.client->lastCommand.weapon;
        // The number comes from the player's last command, so it must be a real weapon that the
        // player owns before it may index the ammo.
        if (!IsWeapon(weapon) || !(state.stats[kStatWeapons] & WeaponBit(weapon))) return;
    }
    if (IsWeapon(weapon) && !isWorthless(weapon) && state.ammo[weapon] > 0) {
        G_DropItem(player, BG_ItemForWeaponNum(weapon), 0);
    }
}

void LaunchSkull(Team team, Vec3 origin, float yaw) {
    constexpr float kLift = 130;
    GameEntity& skull = G_LaunchItem(G_SkullItem(team), origin, G_TossVelocity(yaw, kLift));
    skull.spawnflags = team;
    skull.ThinkAt(G_LevelTimePlusSeconds(g_cubeTimeout.integer), G_ReleaseEntity);
}

}  // namespace

void G_TossPlayerItems(GameEntity& player) {
    TossPowerups(player);
    if (WeaponsAreDropped()) TossWeapon(player);
}

void G_TossSkulls(GameEntity& player) {
    constexpr float kObeliskTop = 44;
    constexpr int kFullTurn = 360;

    playerState& state = player.client->ps;
    // The count is read before it is cleared. It is cleared even when g_dropSkulls is off or there
    // is no room for entities, so no skulls outlive the death.
    const int carried = g_dropSkulls.integer ? SkullCount(state.generic1) : 0;
    state.generic1 = WithSkullCount(state.generic1, 0);
    if (!G_CanSpawnEntity()) return;

    const Team team = player.client->currentTeam;
    // The player's own skull rises from the neutral obelisk, or from the world's origin on a level
    // without one.
    const Vec3 source = level.neutralObelisk ? level.neutralObelisk->state.pos.trBase + kVecUp * kObeliskTop : kVecZero;
    LaunchSkull(team, source, static_cast<float>(level.levelTime % kFullTurn));
    // Room is checked again for each skull; when it runs out, the remaining ones are lost.
    for (int i = 0; i < carried && G_CanSpawnEntity(); ++i) {
        LaunchSkull(OpposingTeam(team), player.state.pos.trBase, static_cast<float>(BG_Rand15() % kFullTurn));
    }
}
