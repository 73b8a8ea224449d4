/*
 * Pushes a player who is hit and limits their steering for a moment. G_ApplyKnockback scales the
 * blow's damage by a setting for the weapon, caps it, adds the push to the velocity and writes the
 * strength back into the Blow, from where G_RecordPain takes it.
 */
#include <algorithm>
#include <cstdlib>

#include "game/server/combat/blow.h"
#include "game/server/combat/damage.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr float kPlayerMass = 200;
/// For up to this long a pushed player cannot steer against the push.
constexpr int kLongestStaggerMsec = 200;
constexpr int kStaggerMsecPerPoint = 2;
/// A hook that holds a player tugs more gently than one that strikes.
constexpr float kHeldHookShare = 0.2f;

/// By Weapon.
constexpr const ModuleCvarHandle* kWeaponScales[kWeaponCount] = {
    nullptr,         &g_knockback_g,  &g_knockback_mg, &g_knockback_sg, &g_knockback_gl,
    &g_knockback_rl, &g_knockback_lg, &g_knockback_rg, &g_knockback_pg, &g_knockback_voz,
    &g_knockback_gh, &g_knockback_ng, &g_knockback_pl, &g_knockback_cg, &g_knockback_hmg,
};

float ScaleOf(const Blow& blow) {
    const Weapon weapon = blow.means == MOD_GRAPPLE ? kWeaponHook : G_WeaponOfDeath(blow.means);
    // A player's own rockets and plasma use separate settings, taken as they stand, so zero there
    // means no push. In the table below, zero or a missing entry means a scale of 1.
    if (blow.target.client && blow.IsSelfInflicted()) {
        if (weapon == kWeaponRocketLauncher) return g_knockback_rl_self.value;
        if (weapon == kWeaponPlasma) return g_knockback_pg_self.value;
    }
    const ModuleCvarHandle* scale = kWeaponScales[weapon];
    return scale && scale->value != 0 ? scale->value : 1;
}

}  // namespace

void G_ApplyKnockback(Blow& blow) {
    GameClient* client = blow.target.client;
    if (!client) return;

    int knockback = G_Scaled(blow.damage, ScaleOf(blow));
    if (blow.means == MOD_GRAPPLE && blow.inflictor.wait != 0) knockback = G_Scaled(knockback, kHeldHookShare);
    // Marked before the cap and the checks for direction and flags, so a race player is marked
    // even if no push follows.
    if (knockback > 0 && G_GameType() == kGameRace) client->raceKnocked = true;
    knockback = std::min(knockback, g_max_knockback.integer);
    if (knockback == 0 || !blow.direction) return;
    if ((blow.flags & kDamageNoKnockback) || (blow.target.entityFlags & kFlagNoKnockback)) return;

    playerState& player = client->ps;
    // The sign stays in the velocity, so a negative scale pulls: -50 moves the player backwards
    // along the direction but is recorded as 50.
    blow.knockback = G_Saturated(std::abs(int64_t{knockback}));
    player.velocity += *blow.direction * (static_cast<float>(knockback) * g_knockback.value / kPlayerMass);
    // A timer that already runs is neither extended nor replaced.
    if (player.pm_time != 0) return;

    const int stagger = G_Saturated(int64_t{blow.knockback} * kStaggerMsecPerPoint);
    // 30 points ask for 60 ms, which g_knockback_cripple may raise; from 100 points on it is the
    // full 200 ms.
    player.pm_time = std::min(std::max(stagger, g_knockback_cripple.integer), kLongestStaggerMsec);
    player.pm_flags |= kMoveKnockbackTime;
}
