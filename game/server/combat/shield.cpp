/*
 * Tells whether a player is invulnerable and finds where a shot met the sphere around them,
 * spawning the effect there.
 */
#include "base/math/angles.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/events.h"
#include "game/server/level/level.h"
#include "game/shared/player_body.h"

bool G_IsInvulnerable(const GameEntity& entity) {
    return entity.client && entity.client->invulnerableUntil > level.levelTime;
}

std::optional<ShieldImpact> G_InvulnerabilityImpact(GameEntity& target, Vec3 direction, Vec3 point) {
    if (!target.client) return std::nullopt;

    // The shot is followed back from the point to where it entered the sphere.
    const Vec3 centre = target.client->ps.origin;
    const Vec3 back = Normalized(-direction);
    const Vec3 offset = point - centre;
    const float along = Dot(back, offset);
    // Solves for the distance along the reversed shot at which it crosses the sphere. For a point
    // at the very centre, along is 0 and the result is one radius back toward the shooter.
    const float discriminant = Square(along) - LengthSquared(offset) + Square(kShieldRadius);
    // Written as a negation so that a NaN is refused too.
    if (!(discriminant >= 0)) return std::nullopt;
    const Vec3 impact = point + back * (B_Sqrt(discriminant) - along);

    constexpr float kEffectTurn = 90;
    constexpr float kFullTurn = 360;
    Vec3 angles = B_VecToAngles(impact - centre);
    angles[kYaw] += kEffectTurn;
    // Keeps the yaw within one turn: 300 + 90 becomes 30.
    if (angles[kYaw] > kFullTurn) angles[kYaw] -= kFullTurn;
    G_SpawnEventEntity(centre, EV_INVUL_IMPACT).state.angles = angles;
    return ShieldImpact{impact, Normalized(impact - centre)};
}
