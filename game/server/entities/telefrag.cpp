/*
 * Deals lethal damage to each client whose linked box touches the player's own.
 */
#include "game/server/combat/damage.h"
#include "game/server/entities/search.h"

void G_TelefragBox(GameEntity& player) {
    const Vec3 origin = player.client->ps.origin;
    // The player must still be unlinked here, or it would be in the list and be hit as well.
    for (GameEntity* victim : G_ClientsInBox(origin + player.mins, origin + player.maxs)) {
        G_ApplyDamage(*victim, {.inflictor = &player,
                                .attacker = &player,
                                .damage = kLethalDamage,
                                .flags = kDamageNoProtection,
                                .means = MOD_TELEFRAG});
    }
}
