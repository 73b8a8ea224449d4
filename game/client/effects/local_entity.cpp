/*
 * Keeps a fixed pool of short-lived client effects and, on each run, moves, fades and draws them.
 * A spawner takes a record through CG_StartLocalEntity or CG_NewLocalEntity and fills in what its
 * kind needs. CG_RunLocalEntities then sweeps the pool with Run, which drops expired entities and
 * hands the others to the code for their kind; a false result ends an entity early. The handlers
 * here derive size, colour and place from the entity's times and cg.time, not from the previous
 * frame's values.
 */
#include "game/client/effects/local_entity.h"

#include <algorithm>

#include "game/client/effects/aging_pool.h"
#include "game/client/effects/gibs.h"
#include "game/client/effects/local_kinds.h"
#include "game/client/effects/quads.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"
#include "game/shared/trajectory.h"

namespace {

constexpr float kSpriteExplosionAlpha = 0.33f;
constexpr float kSpriteExplosionRadius = 30;
constexpr float kSpriteExplosionGrowth = 42;

/// The radius that a puff grows from.
constexpr float kPuffRadius = 8;
constexpr float kFallingPuffRadius = 16;

constexpr int kJuicedSwellStart = 3000;
constexpr int kJuicedBurstTime = 5000;
constexpr float kJuicedSwelling = 0.3f;

AgingPool<LocalEntity, kMaxLocalEntities> pool;

/// A sprite around the eye would fill the whole view.
bool SurroundsEye(const LocalEntity& entity) {
    return DistanceSquared(entity.render.origin, cg.scene.viewOrigin) < Square(entity.size);
}

bool Draw(const LocalEntity& entity) {
    CG_SysAddEntity(entity.render);
    return true;
}

/// Full for the first half of the life, then dying away.
bool Shine(const LocalEntity& entity) {
    // At a progress of 0.75 the factor is 2 * 0.25, so half the intensity is left.
    const float intensity = entity.lightIntensity * std::min(1.0f, 2 * (1 - entity.Progress()));
    if (intensity > 0) CG_SysAddLight(entity.render.origin, intensity, entity.lightRgb);
    return true;
}

bool RunSpriteExplosion(LocalEntity& explosion) {
    // A start time ahead of cg.time makes Progress negative; the floor holds the sprite at radius
    // 30 and alpha 0.33 until then. Halfway through its life the radius is 51.
    const float progress = std::max(0.0f, explosion.Progress());
    explosion.render.reType = kRefSprite;
    explosion.render.shaderColor = ToByteColor(kColorWhite.WithAlpha((1 - progress) * kSpriteExplosionAlpha));
    explosion.render.radius = kSpriteExplosionRadius + kSpriteExplosionGrowth * progress;
    return Draw(explosion) && Shine(explosion);
}

void ThinOut(LocalEntity& puff, float density, float firstRadius) {
    puff.render.shaderColor.a = B_FloatToByte(density * puff.rgba.a * UINT8_MAX);
    // With a `size` of 40 and a density of 0.25, a moving puff has radius 8 + 30 = 38.
    if (!(puff.behaviour & kLocalKeepSize)) puff.render.radius = firstRadius + puff.size * (1 - density);
}

bool RunMovingPuff(LocalEntity& puff) {
    float density = puff.FadeLeft();
    // A new record has `fadeInEnd` at 0, which means no fade-in. The first test also keeps the
    // divisor below above zero.
    if (puff.fadeInEnd > puff.birthTime && cg.time < puff.fadeInEnd) {
        density = static_cast<float>(cg.time - puff.birthTime) / static_cast<float>(puff.fadeInEnd - puff.birthTime);
    }
    ThinOut(puff, density, kPuffRadius);
    puff.render.origin = BG_EvaluateTrajectory(puff.motion, cg.time);
    // False releases the puff for good, so it does not come back when the eye moves away.
    return !SurroundsEye(puff) && Draw(puff);
}

bool RunPolygonPuff(LocalEntity& puff, float firstRadius) {
    ThinOut(puff, puff.FadeLeft(), firstRadius);
    if (SurroundsEye(puff)) return false;
    CG_DrawSpritePolygon(puff.render);
    return true;
}

bool RunFallingPuff(LocalEntity& puff) {
    // Here `trDelta.z` is the whole distance fallen over the life, not a speed.
    puff.render.origin.z = puff.motion.trBase.z - puff.motion.trDelta.z * (1 - puff.FadeLeft());
    return RunPolygonPuff(puff, kFallingPuffRadius);
}

bool RunColourFade(LocalEntity& entity) {
    entity.render.shaderColor = ToByteColor(Lerp(Color{}, entity.rgba, entity.FadeLeft()));
    return Draw(entity);
}

bool RunJuiced(LocalEntity& body) {
    const int age = cg.time - body.birthTime;
    // Run drops an entity at its `deathTime`, so a body needs more than 5000 ms of life to reach
    // this burst.
    if (age > kJuicedBurstTime) {
        CG_SpawnGibs(body.render.origin);
        return false;
    }
    if (age > kJuicedSwellStart) {
        const float swelling =
            kJuicedSwelling * static_cast<float>(age - kJuicedSwellStart) / (kJuicedBurstTime - kJuicedSwellStart);
        // Written from scratch each frame, so the swelling does not build on itself. At age 4000
        // it is 0.15, which gives 1.15 across and 0.85 in height.
        body.render.axis = {{{1 + swelling, 0, 0}, {0, 1 + swelling, 0}, {0, 0, 1 - swelling}}};
    }
    return Draw(body);
}

bool Run(LocalEntity& entity) {
    if (entity.deathTime <= cg.time) return false;
    switch (entity.leType) {
        using enum LocalEntityKind;
        case kInert: return true;
        case kModelExplosion: return Draw(entity) && Shine(entity);
        case kSpriteExplosion: return RunSpriteExplosion(entity);
        case kFragment: return CG_RunFragment(entity);
        case kMovingPuff: return RunMovingPuff(entity);
        case kFallingPuff: return RunFallingPuff(entity);
        case kColourFade: return RunColourFade(entity);
        case kShrinkingPuff: return RunPolygonPuff(entity, kPuffRadius);
        case kScorePlum: return CG_RunScorePlum(entity);
        case kKamikaze: return CG_RunKamikaze(entity);
        case kShieldImpact:
        case kPlainModel: return Draw(entity);
        case kJuiced: return RunJuiced(entity);
        case kLightFlash: return !SurroundsEye(entity) && Shine(entity);
    }
    // Reached only by a value outside the enum.
    CG_Abort("Bad leType: %i", static_cast<int>(entity.leType));
}

}  // namespace

float LocalEntity::FadeLeft() const { return static_cast<float>(deathTime - cg.time) * invLifetime; }

float LocalEntity::Progress() const {
    const int life = deathTime - birthTime;
    return life > 0 ? static_cast<float>(cg.time - birthTime) / static_cast<float>(life) : 1;
}

void CG_InitLocalEntityPool() { pool.Clear(); }

LocalEntity& CG_NewLocalEntity() {
    // A new effect gets its record at the price of cutting the oldest one short.
    if (pool.Full()) pool.Release(*pool.Oldest());
    return pool.Take();
}

LocalEntity& CG_StartLocalEntity(LocalEntityKind kind, Vec3 origin, int startTime, int duration) {
    LocalEntity& entity = CG_NewLocalEntity();
    entity.leType = kind;
    entity.birthTime = startTime;
    entity.deathTime = startTime + duration;
    // The floor of 1 ms avoids a division by zero.
    entity.invLifetime = 1 / static_cast<float>(std::max(duration, 1));
    entity.rgba = kColorWhite;
    entity.render.axis = kIdentityAxis;
    entity.render.origin = entity.render.oldOrigin = origin;
    entity.render.shaderColor = kByteColorWhite;
    entity.render.shaderTime = static_cast<float>(startTime) / 1000;
    return entity;
}

void CG_RunLocalEntities() { pool.Sweep(Run); }
