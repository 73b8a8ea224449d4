/*
 * Finds the entities that a player touches and runs their touch actions. G_TouchNearby looks for
 * triggers around the player's position, while G_TouchBumped takes the entities that the move ran
 * into. In both, a bot's own touch action is run as well.
 */
#include "game/server/clients/touching.h"

#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/world/movers.h"
#include "game/shared/items/pickup_rules.h"

namespace {

constexpr Vec3 kTouchReach = {40, 40, 52};

bool ServesSpectators(const GameEntity& trigger) {
    // Teleporters and door triggers are the ones that also work for someone who is watching.
    return trigger.state.eType == ET_TELEPORT_TRIGGER || trigger.touchAction == G_TouchDoorTrigger ||
           trigger.touchAction == G_TouchKeyDoorTrigger;
}

bool IsInContact(const GameEntity& player, const GameEntity& trigger) {
    const playerState& ps = player.client->ps;
    // Items go by the shared pickup range, not by the trigger's shape.
    if (trigger.state.eType == ET_ITEM)
        return BG_ItemInTouchRange(ps, trigger.state, level.levelTime, g_itemHeight.integer);
    return G_SysWorldTouchTest(ps.origin + player.mins, ps.origin + player.maxs, trigger);
}

void LetBotTouch(GameEntity& player, GameEntity& other) {
    if (player.IsBot() && player.touchAction) player.touchAction(player, other);
}

}  // namespace

void G_TouchNearby(GameEntity& player) {
    playerState& ps = player.client->ps;
    const bool watching = player.client->IsWatching();
    // The dead touch nothing, but health does not matter for a watcher.
    if (!watching && player.health <= 0) return;

    // The box is a coarse first search; IsInContact settles which of the finds are really touched.
    for (const int number : G_SysWorldBoxQuery(ps.origin - kTouchReach, ps.origin + kTouchReach)) {
        GameEntity& trigger = gameEntities[number];
        // A trigger without an action still matters when the player has one, as a bot may.
        if (!(trigger.contents & kContentsTrigger) || (!trigger.touchAction && !player.touchAction)) continue;
        if ((watching && !ServesSpectators(trigger)) || !IsInContact(player, trigger)) continue;
        if (trigger.touchAction) trigger.touchAction(trigger, player);
        LetBotTouch(player, trigger);
    }
    // If no touch has marked the present move frame, the player is off the jump pad and it is
    // forgotten.
    if (ps.jumppadFrame != ps.moveFrameCount) {
        ps.jumppadFrame = 0;
        ps.jumppad_ent = 0;
    }
}

void G_TouchBumped(GameEntity& player, std::span<const int> entityNumbers) {
    for (const int number : entityNumbers) {
        GameEntity& other = gameEntities[number];
        // Here the bot's action comes before the other entity's, the reverse of G_TouchNearby.
        LetBotTouch(player, other);
        if (other.touchAction) other.touchAction(other, player);
    }
}
