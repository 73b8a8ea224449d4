/*
 * Drowns players whose head is under the surface and burns those in lava or slime. While a player
 * can breathe, G_LiquidEffects keeps renewing its air and resetting the drowning damage, so Drown
 * only counts from the moment the head goes under.
 */
#include "game/server/clients/liquids.h"

#include <algorithm>

#include "abi/world/contents.h"
#include "game/server/clients/move_events.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/events.h"
#include "game/server/level/level.h"
#include "game/shared/player_body.h"

namespace {

constexpr int kBattleSuitAirMsec = 10000;
constexpr int kDrownIntervalMsec = 1000;
/// Each gulp hurts this much more than the one before, up to a limit.
constexpr int kDrownDamageStep = 2;
constexpr int kMostDrownDamage = 15;
/// For each level of depth.
constexpr int kLavaDamage = 30;
constexpr int kSlimeDamage = 10;

void Drown(GameEntity& player) {
    GameClient& client = *player.client;
    if (client.HasPowerup(kPowerupBattleSuit)) client.drownAt = G_LevelTimePlus(kBattleSuitAirMsec);
    if (client.drownAt >= level.levelTime) return;
    // Added to the old deadline and not to the present time, which keeps the gulps one second
    // apart.
    client.drownAt = B_WrappingAdd(client.drownAt, kDrownIntervalMsec);
    if (player.health <= 0) return;
    // The damage starts from 2 and is raised first, so the gulps cost 4, 6, 8 and so on to 14, and
    // then 15.
    player.dmg = std::min(player.dmg + kDrownDamageStep, kMostDrownDamage);
    G_MutePain(player);
    G_ApplyDamage(player, {.damage = player.dmg, .flags = kDamageNoArmor, .means = MOD_WATER});
}

void Fry(GameEntity& player) {
    if (player.client->HasPowerup(kPowerupBattleSuit)) return G_AddEvent(player, EV_POWERUP_BATTLESUIT);
    if (player.liquidContents & kContentsLava) {
        // At depth 2 lava takes 60 health.
        G_ApplyDamage(player, {.damage = kLavaDamage * player.liquidDepth, .means = MOD_LAVA});
    }
    if (player.liquidContents & kContentsSlime) {
        G_ApplyDamage(player, {.damage = kSlimeDamage * player.liquidDepth, .means = MOD_SLIME});
    }
}

}  // namespace

bool G_IsFrying(const GameEntity& player) {
    return player.liquidDepth != kLiquidDry && (player.liquidContents & (kContentsLava | kContentsSlime));
}

void G_LiquidEffects(GameEntity& player) {
    GameClient& client = *player.client;
    if (player.liquidDepth == kLiquidOverHead && !client.noClip) {
        Drown(player);
    } else {
        client.drownAt = G_LevelTimePlus(kAirSupplyMsec);
        player.dmg = kDrownDamageStep;
    }
    // ShowDamage sets the pain timer 700 ms ahead, which also spaces out the burns. Without this
    // test they would come every frame.
    if (!client.noClip && G_IsFrying(player) && player.health > 0 && player.painDebounceTime <= level.levelTime)
        Fry(player);
}
