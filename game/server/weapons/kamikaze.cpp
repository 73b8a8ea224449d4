/*
 * Runs an explosion as an entity that thinks every 100 ms and spreads two fronts from one fixed
 * point. G_BeginKamikaze spawns it, credits the player behind it and deals lethal damage to a
 * carrier that is a client. Each G_KamikazeStep then ages it, lets the wave and later the sphere
 * hurt what they reach, shakes the clients' views and schedules the next step, until the last one
 * releases the entity. Stamps on the targets, not on the explosion, keep a front from hurting them
 * again too soon.
 */
#include "game/server/weapons/kamikaze.h"

#include <algorithm>

#include "base/math/angles.h"
#include "base/math/random.h"
#include "game/server/clients/corpses.h"
#include "game/server/combat/damage.h"
#include "game/server/combat/splash.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

// The explosion's `count` is its age in ms, and its `travelDir` the angles by which it last shook the views.

namespace {

constexpr int kStepMsec = 100;
constexpr int kDurationMsec = 2000;
/// Each of the two fronts hurts an entity once in this time.
constexpr int kSparedMsec = 3000;
constexpr float kPushLift = 24;

constexpr int kWaveRadius = 1320;
constexpr int kWaveDamage = 25;
constexpr float kWavePush = 400;
constexpr float kWaveLift = 100;

constexpr int kSphereStartMsec = 250;
constexpr int kSphereRadius = 720;
constexpr int kSphereDamage = 400;

/// Hurts the target unless it is out of reach or the stamp spares it, and renews the stamp.
bool Catches(const GameEntity& explosion, GameEntity& target, int GameEntity::*stamp, int damage, float radius) {
    const Vec3 origin = explosion.state.pos.trBase;
    // The stamp lies on the target, so overlapping explosions share it: a target hurt by one is
    // spared the same front of the other for 3000 ms. That also outlasts the 1900 ms planned
    // between the first and the last step.
    if (!target.takeDamage || target.*stamp > level.levelTime) return false;
    if (G_DistanceToBounds(target, origin) >= radius) return false;

    target.*stamp = G_LevelTimePlus(kSparedMsec);
    G_ApplyDamage(target, {.attacker = explosion.activator,
                           .direction = target.currentOrigin - origin + kVecUp * kPushLift,
                           .point = origin,
                           .damage = damage,
                           .flags = kDamageRadius | kDamageNoTeamProtection,
                           .means = MOD_KAMIKAZE});
    return true;
}

void G_KamikazeSphereDamage(const GameEntity& explosion, float radius) {
    for (const int number : G_EntitiesAround(explosion.state.pos.trBase, radius)) {
        Catches(explosion, gameEntities[number], &GameEntity::blastStamp, kSphereDamage, radius);
    }
}

void G_KamikazePushWave(const GameEntity& explosion, float radius) {
    const Vec3 origin = explosion.state.pos.trBase;
    for (const int number : G_EntitiesAround(origin, radius)) {
        GameEntity& target = gameEntities[number];
        if (!Catches(explosion, target, &GameEntity::waveStamp, kWaveDamage, radius) || !target.client) continue;
        const Vec3 away = Normalized(Horizontal(target.currentOrigin - origin));
        // Replaces the velocity, so whatever the player had before, knockback from the damage
        // included, is lost.
        target.client->ps.velocity = away * kWavePush + kVecUp * kWaveLift;
    }
}

// Sideways the jolt adds to the velocity, but upward it replaces it: with ratio 1 and a fraction
// of 0.4 the speed is 0.4 * 25 + 30 = 40.
void Jolt(playerState& player, float ratio) {
    constexpr float kSideways = 120;
    constexpr float kLeastUpward = 30;
    constexpr float kUpwardRange = 25;
    player.velocity.x += BG_RandomSigned() * ratio * kSideways;
    player.velocity.y += BG_RandomSigned() * ratio * kSideways;
    player.velocity.z = BG_RandomFraction() * ratio * kUpwardRange + ratio * kLeastUpward;
}

void Tremor(GameEntity& explosion) {
    constexpr float kShakeDegrees = 2;
    Vec3 shake = explosion.travelDir;
    for (GameEntity& entity : G_ClientEntities()) {
        playerState& player = entity.client->ps;
        const float nearness = 1 - Distance(player.origin, explosion.state.pos.trBase) / g_kamiAttenuate.value;
        // A g_kamiAttenuate of 0 makes the division infinite or NaN, and the least ratio then
        // stands in. With 1000, a player 250 units away gets 0.75, unless the least ratio is
        // higher.
        const float ratio = B_IsFinite(nearness) ? std::max(nearness, g_kamiMinRatio.value) : g_kamiMinRatio.value;
        if (ratio == 0) continue;

        shake = Vec3{BG_RandomSigned(), BG_RandomSigned(), 0} * (kShakeDegrees * ratio);
        if (player.groundEntityNum != kEntityNone) Jolt(player, ratio);
        for (const int axis : {kPitch, kYaw}) {
            // The view turns by the difference from the stored shake, not by the whole of the new
            // one: from 0.5 to 1.5 degrees is a turn of 1.
            const int turn = B_AngleToUnits(shake[axis] - explosion.travelDir[axis]);
            player.delta_angles[axis] = B_WrappingAdd(player.delta_angles[axis], turn);
        }
    }
    explosion.travelDir = shake;
}

/// The radius of a front that grows evenly from its start to the end of the explosion.
float RadiusAt(int age, int startMsec, int fullRadius) {
    // Whole-number division: the wave has 100 * 1320 / 2000 = 66 at its first step, the sphere 50
    // * 720 / 1750 = 20 at age 300. The floor of 1 keeps the radius above 0.
    return static_cast<float>(std::max((age - startMsec) * fullRadius / (kDurationMsec - startMsec), 1));
}

void G_KamikazeStep(GameEntity& explosion) {
    const int age = explosion.count += kStepMsec;
    G_KamikazePushWave(explosion, RadiusAt(age, 0, kWaveRadius));
    if (age >= kSphereStartMsec) G_KamikazeSphereDamage(explosion, RadiusAt(age, kSphereStartMsec, kSphereRadius));
    // The last step still hurts at full radius, but nothing may touch the explosion after its
    // release.
    if (age >= kDurationMsec) return G_ReleaseEntity(explosion);

    explosion.thinkTime = G_LevelTimePlus(kStepMsec);
    Tremor(explosion);
}

}  // namespace

void G_BeginKamikaze(GameEntity& carrier) {
    GameEntity& body = carrier.client ? carrier : *carrier.activator;
    const Vec3 origin = Truncated(body.state.pos.trBase);

    GameEntity& explosion = G_Spawn();
    explosion.classname = "kamikaze";
    explosion.state.eType = ET_EVENT_BASE + int{EV_KAMIKAZE};
    explosion.eventStartedAt = explosion.blastStamp = level.levelTime;
    // A corpse stands in for its player, so the damage is credited to the client that owns it.
    explosion.activator = body.IsClass(kCorpseClass) ? &gameEntities[body.ownerNum] : &body;
    explosion.ThinkAt(G_LevelTimePlus(kStepMsec), G_KamikazeStep);
    G_PlaceEntityAt(explosion, origin);
    G_SysWorldLink(explosion);

    if (carrier.client) {
        // Both copies of the flag go before the killing blow, so the death it causes no longer
        // sees a kamikaze carrier.
        carrier.state.eFlags &= ~kEntityKamikaze;
        carrier.client->ps.eFlags &= ~kEntityKamikaze;
        G_ApplyDamage(carrier, {.inflictor = &carrier,
                                .attacker = &carrier,
                                .damage = kLethalDamage,
                                .flags = kDamageNoProtection,
                                .means = MOD_KAMIKAZE});
    }
    G_TeamSoundEvent(kTeamSoundKamikaze, origin);
}
