#pragma once

#include <optional>

#include "abi/world/trace.h"
#include "game/server/entities/entity.h"

/// How a missile went off.
struct Explosion {
    Vec3 origin;
    const GameEntity* ignore = nullptr;
    const TraceResult* impact = nullptr;  ///< Null in mid-air.
    std::optional<Vec3> direction;        ///< Of the flight, as a unit vector.
    std::optional<Vec3> throughPoint;     ///< Behind a thin surface that the blast passes.
};

/// True when it hurt something that counts toward the accuracy of the missile's owner.
bool G_SplashDamage(GameEntity& missile, const Explosion& explosion);
/// The lightning gun fired under water. The result is as above.
bool G_LightningDischarge(GameEntity& attacker, Vec3 origin, int damage, int radius);

/// Whether a blast at the point can reach the entity.
bool G_HasLineToTarget(const GameEntity& target, Vec3 origin);
/// 0 inside the entity's box.
float G_DistanceToBounds(const GameEntity& entity, Vec3 point);
/// The share of a blast that is left at a distance.
constexpr float G_BlastShare(float distance, float radius) { return radius > 0 ? 1 - distance / radius : 1; }
