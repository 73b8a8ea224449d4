#pragma once

#include <optional>

#include "abi/game/weapons.h"
#include "abi/world/trace.h"
#include "game/server/clients/client.h"

enum DamageFlag : int {
    kDamageRadius = 0x1,
    kDamageNoArmor = 0x2,
    kDamageNoKnockback = 0x4,
    kDamageNoProtection = 0x8,
    kDamageNoTeamProtection = 0x10,
};

/// More than anything can survive.
constexpr int kLethalDamage = 100000;

/// One blow: `G_ApplyDamage(target, {.attacker = &a, .damage = 5, .means = MOD_CRUSH})`.
struct Hit {
    GameEntity* inflictor = nullptr;  ///< What touched the target; null for the world.
    GameEntity* attacker = nullptr;   ///< Who is credited; null for the world.
    std::optional<Vec3> direction;    ///< Of the push, at any length.
    std::optional<Vec3> point;        ///< Where it landed.
    int damage = 0;
    int flags = 0;  ///< DamageFlag bits.
    MeansOfDeath means = MOD_UNKNOWN;
};

/// The one road by which anything gets hurt.
void G_ApplyDamage(GameEntity& target, const Hit& hit);

/// kWeaponNone for a means that is no weapon's.
Weapon G_WeaponOfDeath(int means);
/// 0 to 3, for the attacker's hit sound.
int G_HitLevel(int damage);
/// Counts a hit toward the client's accuracy.
void G_CountHit(GameClient& client, int weapon);
/// Where the damage numbers of a target appear.
Vec3 G_DamagePlumPoint(const GameEntity& target);
/// Shows the attacker a damage number.
void G_DamagePlum(GameEntity& attacker, Vec3 point, int damage, int weapon);

struct ShieldImpact {
    Vec3 point;
    Vec3 bounceDirection;
};
/// Where a shot meets the sphere of an invulnerable player, with its effect; nothing when it misses the sphere.
std::optional<ShieldImpact> G_InvulnerabilityImpact(GameEntity& target, Vec3 direction, Vec3 point);
bool G_IsInvulnerable(const GameEntity& entity);
