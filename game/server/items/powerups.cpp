/*
 * Gives a player a timed powerup and settles what follows from it: statistics, achievements and
 * the rivals who came too late. G_PickupPowerup extends the end time kept in the player state by
 * what SecondsIn finds left in the item, then lets DenyRivals look for opponents who were close to
 * taking it. The table of named powerups drives both the pickup counters and the choice in
 * G_ForemostPowerup, so its order is a ranking.
 */
#include "game/server/items/powerups.h"

#include <algorithm>

#include "base/math/angles.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_effects.h"
#include "game/server/items/quad_hog.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"

namespace {

/// From the most notable down.
constexpr NamedPowerup kNamedPowerups[] = {
    {kPowerupQuad, "Quad Damage", "Quad", &MatchStatistics::quadPickups, kTeamQuads},
    {kPowerupBattleSuit, "Battle Suit", "BS", &MatchStatistics::battleSuitPickups, kTeamBattleSuits},
    {kPowerupRegeneration, "Regeneration", "Regen", &MatchStatistics::regenPickups, kTeamRegenerations},
    {kPowerupHaste, "Haste", "Haste", &MatchStatistics::hastePickups, kTeamHastes},
    {kPowerupInvisibility, "Invisibility", "Invis", &MatchStatistics::invisPickups, kTeamInvisibilities},
};

// A decaying powerup loses the whole seconds since `state.time`: with a quantity of 30 and 12,500
// ms gone, 18 seconds remain. The floor of 0 keeps an old one from shortening what the player
// already holds.
int64_t SecondsIn(const GameEntity& item) {
    if (G_QuadHogActive()) return g_quadHogTime.integer;
    const int quantity = G_ItemQuantity(item);
    if (!(item.entityFlags & kFlagDecayingPowerup)) return quantity;
    return std::max<int64_t>(quantity - G_MsecSince(item.state.time) / kMsecPerSecond, 0);
}

void CountMapPowerup(GameClient& client, int powerup) {
    for (const NamedPowerup& named : kNamedPowerups) {
        if (named.powerup != powerup) continue;
        ++(client.*named.pickups);
        G_CountForTeam(client, named.teamCounter);
    }
}

/// Whether the player was about to take the item itself.
bool WasReachingFor(const GameEntity& rival, Vec3 item) {
    constexpr float kReach = 192;
    constexpr float kLeastFacing = 0.4f;
    const playerState& state = rival.client->ps;
    Vec3 toItem = item - state.origin;
    // B_VecNormalize returns the distance and also turns `toItem` into a direction, so it must run
    // before the dot product. A least value of 0.4 admits items up to about 66 degrees off the
    // line of sight.
    if (B_VecNormalize(toItem) > kReach || Dot(toItem, B_AnglesToForward(state.viewangles)) < kLeastFacing)
        return false;
    return G_SysSweepPoint(state.origin, item, kEntityNone, kMaskSolid).fraction == 1;
}

void DenyRivals(const GameEntity& item, GameEntity& taker) {
    for (GameEntity& rival : G_ClientEntities()) {
        if (&rival == &taker || rival.health <= 0 || rival.client->IsSpectator() || G_SameTeam(rival, taker)) continue;
        if (!WasReachingFor(rival, item.currentOrigin)) continue;
        // The bit is flipped rather than set, so that a second denial changes the value again and
        // can be noticed.
        rival.client->ps.persistant[kPersistPlayerEvents] ^= kPlayerEventDenied;
        ++taker.client->deniedCount;
        if (item.item->tag == kPowerupQuad) G_GrantAchievement(taker, kAchievementQuadDenied);
    }
}

}  // namespace

const NamedPowerup* G_ForemostPowerup(const GameClient& client) {
    for (const NamedPowerup& named : kNamedPowerups) {
        if (client.HasPowerup(named.powerup)) return &named;
    }
    return nullptr;
}

int G_PickupPowerup(GameEntity& item, GameEntity& player) {
    GameClient& client = *player.client;
    const int powerup = item.item->tag;
    if (!client.HasPowerup(powerup)) {
        // A new powerup counts from the whole second: taken at 61,700 ms with 30 seconds in it, it
        // ends at 91,000. Another 30 seconds taken while it is held move the end to 121,000, and
        // the kill counts carry on.
        client.ps.powerups[powerup] = G_WholeSecond();
        if (powerup == kPowerupQuad) client.ps.stats[kStatQuadKills] = 0;
        if (powerup == kPowerupBattleSuit) client.ps.stats[kStatBattleSuitKills] = 0;
    }
    G_Raise(client.ps.powerups[powerup], SecondsIn(item) * kMsecPerSecond);

    ++client.powerupPickups[powerup];
    if (!G_IsDropped(item)) CountMapPowerup(client, powerup);
    G_AnnounceItem(player, item, true);
    if (client.powerupPickups[kPowerupQuad] > 0 && client.powerupPickups[kPowerupBattleSuit] > 0) {
        G_GrantAchievement(player, kAchievementQuadAndSuit);
    }
    DenyRivals(item, player);
    // This is the usual delay until the item returns, which a map item's `wait` can replace.
    return g_powerupRespawn.integer;
}
