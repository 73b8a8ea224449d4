/*
 * Turns the use of a map target into an effect on whoever set it off. The spawn functions only
 * read a few keys and choose a `useAction`. Most go through OnPlayer, which drops a use without an
 * activator or with one that is no player, so the actions behind it can rely on `player.client`.
 * Kill is set directly and strikes any activator.
 */
#include <algorithm>

#include "game/server/combat/damage.h"
#include "game/server/combat/rewards.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/items/pickup.h"
#include "game/server/modes/flags.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/stats/achievements.h"
#include "game/server/world/map_classes.h"
#include "game/server/world/teleport.h"

// The targets that do something to the player who sets them off.

namespace {

constexpr int kMapAchievements = 7;

/// Makes a `useAction` of what is done to an activator that is a player.
template <void (*Action)(GameEntity& self, GameEntity& player)>
void OnPlayer(GameEntity& self, GameEntity*, GameEntity* activator) {
    if (activator && activator->client) Action(self, *activator);
}

void Give(GameEntity& self, GameEntity& player) {
    if (!self.target) return;
    for (GameEntity& item : G_EntitiesNamed(self.target)) {
        if (!item.item) continue;
        item.placedByGame = true;
        G_TouchItem(item, player);
        // G_TouchItem may have planned the item's return. Clearing the time and unlinking keep it
        // out of the world, ready for the next use.
        item.thinkTime = 0;
        G_SysWorldUnlink(item);
    }
}

void RemovePowerups(GameEntity&, GameEntity& player) {
    // The flag goes back first, while the slots still show what the player carries.
    G_ReturnCarriedFlag(*player.client);
    std::fill_n(player.client->ps.powerups, kPowerupSlots, 0);
}

void G_UseRemoveKeysTarget(GameEntity&, GameEntity& player) { player.client->ps.stats[kStatKeys] = 0; }

void G_UseAchievementTarget(GameEntity& self, GameEntity& player) {
    // The map counts from 1: an id of 1 gives the first map goal and 7 the one six places on.
    // Anything outside is ignored, so the cast stays within the map's goals.
    if (self.count < 1 || self.count > kMapAchievements) return;
    G_GrantAchievement(player, static_cast<Achievement>(kAchievementFirstMapGoal + self.count - 1));
}

void Score(GameEntity& self, GameEntity& player) { G_AddScore(player, self.currentOrigin, self.count); }

void Teleport(GameEntity& self, GameEntity& player) { G_UseTeleporter(self, player); }

void Kill(GameEntity&, GameEntity*, GameEntity* activator) {
    if (!activator) return;
    G_ApplyDamage(*activator, {.damage = kLethalDamage, .flags = kDamageNoProtection, .means = MOD_TELEFRAG});
}

}  // namespace

void SP_target_give(GameEntity& entity) { entity.useAction = OnPlayer<Give>; }
void SP_target_remove_powerups(GameEntity& entity) { entity.useAction = OnPlayer<RemovePowerups>; }
void SP_target_remove_keys(GameEntity& entity) { entity.useAction = OnPlayer<G_UseRemoveKeysTarget>; }
void SP_target_kill(GameEntity& entity) { entity.useAction = Kill; }

void SP_target_achievement(GameEntity& entity) {
    entity.count = G_SpawnKeyInt("id");
    entity.useAction = OnPlayer<G_UseAchievementTarget>;
}

void SP_target_score(GameEntity& entity) {
    // No count, or 0, is worth one point; a negative count is kept and takes points away.
    if (entity.count == 0) entity.count = 1;
    entity.useAction = OnPlayer<Score>;
}

void SP_target_teleporter(GameEntity& entity) {
    if (!entity.targetname)
        G_ConsolePrintf("untargeted %s at %s\n", entity.classname, G_VectorText(entity.state.origin));
    entity.useAction = OnPlayer<Teleport>;
}
