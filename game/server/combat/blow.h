#pragma once

#include <optional>

#include "game/server/level/amounts.h"

// The stages of G_ApplyDamage that have files of their own.

/// A Hit on its way through the rules.
struct Blow {
    GameEntity& target;
    GameEntity& inflictor;
    GameEntity& attacker;
    std::optional<Vec3> direction;  ///< A unit vector, or zero.
    int flags;
    MeansOfDeath means;
    int damage;         ///< Before the armour.
    int healthBefore;   ///< Of the target.
    int knockback = 0;  ///< Its strength, whether it pushes or pulls.
    int take = 0;       ///< What the health loses.
    int saved = 0;      ///< What the armour loses.

    bool IsSelfInflicted() const { return &target == &attacker; }
    bool IsFromOtherPlayer() const { return attacker.client && !IsSelfInflicted(); }
    bool IsBetweenPlayers() const { return target.client && IsFromOtherPlayer(); }
    int Total() const { return B_SaturatingAdd(take, saved); }
};

/// Pushes a player, and sets the blow's `knockback`.
void G_ApplyKnockback(Blow& blow);

/// Notes what the target's view and the medals need to know.
void G_RecordPain(const Blow& blow);
/// Shows the damage number, and raises the statistics of both sides.
void G_ReportDamage(const Blow& blow);
