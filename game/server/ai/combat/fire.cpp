#include "abi/bot/weapons.h"
#include "abi/game/weapons.h"
#include "base/math/angles.h"
#include "base/math/scalar.h"
#include "game/server/ai/combat/combat_kit.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// Whether a bot pulls the trigger this think.

namespace {

/// The frame of an obelisk's body while the obelisk waits to come back.
constexpr int kObeliskRespawningFrame = 2;
constexpr float kWeaponChangeSettleSeconds = 0.1f;
constexpr float kGauntletReach = 60;
/// Up close the shot may go off at a wider angle from the view.
constexpr float kCloseShotRange = 100;
constexpr float kCloseShotCone = 120;
constexpr float kShotCone = 50;
constexpr float kShotTestLength = 1000;
constexpr float kShotTestSetBack = 12;
constexpr Vec3 kShotTestMins = {-8, -8, -8};
constexpr Vec3 kShotTestMaxs = {8, 8, 8};
/// A weapon with this flag fires when the button is let go.
constexpr int32_t kFiresOnRelease = 0x1;

bool ObeliskRespawning(int enemy) {
    if (!BotIsObelisk(enemy)) return false;
    const GameEntity* const body = gameEntities[enemy].activator;
    return body && body->state.frame == kObeliskRespawningFrame;
}

bool StillReacting(const BotState& bot) {
    const float reaction = BotTraitShare(bot, kTraitReactionTime);
    if (bot.enemySightTime > floatTime - reaction || bot.teleportTime > floatTime - reaction) return true;
    return bot.weaponChangeTime > floatTime - kWeaponChangeSettleSeconds;
}

/// Alternates pauses and bursts. False while paused; a newly drawn pause holds from the next think.
bool ThrottleAllows(BotState& bot) {
    const float throttle = BotTraitShare(bot, kTraitFireThrottle);
    if (bot.fireThrottleWaitTime > floatTime) return false;
    if (bot.fireThrottleShootTime < floatTime) {
        if (BotRandom() > throttle) {
            bot.fireThrottleWaitTime = floatTime + throttle;
            bot.fireThrottleShootTime = 0;
        } else {
            bot.fireThrottleShootTime = floatTime + 1 - throttle;
            bot.fireThrottleWaitTime = 0;
        }
    }
    return true;
}

bool AimedAtTarget(const BotState& bot) {
    const float distanceSquared = DistanceSquared(bot.aimTarget, bot.eye);
    if (bot.weaponNum == kWeaponGauntlet && distanceSquared > Square(kGauntletReach)) return false;
    const float cone = distanceSquared < Square(kCloseShotRange) ? kCloseShotCone : kShotCone;
    if (!InViewCone(bot.viewAngles, cone, VectorToAngles(bot.aimTarget - bot.eye))) return false;
    BotTrace sight;
    BotWorldTrace(sight, bot.eye, kVecZero, kVecZero, bot.aimTarget, bot.entityNum, kBotSightMask);
    return sight.fraction >= 1 || sight.entityNum == bot.enemy;
}

/// Where the shot would go from the muzzle, along the view.
BotTrace ShotPath(const BotState& bot, const WeaponInfo& weapon) {
    const ViewVectors view = B_AnglesToVectors(bot.viewAngles);
    Vec3 start = bot.origin + kVecUp * static_cast<float>(bot.curPs.viewheight);
    start += view.forward * weapon.offset.x + view.right * weapon.offset.y + kVecUp * weapon.offset.z;
    const Vec3 end = start + view.forward * kShotTestLength;
    start -= view.forward * kShotTestSetBack;
    BotTrace shot;
    BotWorldTrace(shot, start, kShotTestMins, kShotTestMaxs, end, bot.entityNum, kBotShotMask);
    return shot;
}

bool HitsTeammate(const BotState& bot, const BotTrace& shot) {
    return IsClientNumber(shot.entityNum) && shot.entityNum != bot.enemy && BotOnSameTeam(bot, shot.entityNum);
}

/// A splash shot that would burst close enough to hurt the bot itself.
bool BlastsSelf(const BotState& bot, const BotTrace& shot, const WeaponInfo& weapon) {
    if (shot.entityNum == bot.enemy && IsClientNumber(bot.enemy)) return false;
    const ProjectileInfo& projectile = weapon.projectileInfo;
    if (!(projectile.damagetype & kSplashDamage)) return false;
    const float burst = shot.fraction * kShotTestLength;
    return burst < projectile.radius && (static_cast<float>(projectile.damage) - 0.5f * burst) * 0.5f > 0;
}

}  // namespace

bool BotHeldWeaponDetails(const BotState& bot, WeaponInfo& weapon) {
    weapon = {};
    if (IsWeapon(bot.weaponNum)) G_SysBotWeaponDetails(bot.weaponState, bot.weaponNum, weapon);
    return weapon.valid != 0;
}

void BotDecideFire(BotState& bot) {
    if (bot.enemy < 0 || ObeliskRespawning(bot.enemy) || StillReacting(bot)) return;
    if (!ThrottleAllows(bot) || !AimedAtTarget(bot)) return;

    WeaponInfo weapon;
    if (!BotHeldWeaponDetails(bot, weapon)) return;
    const BotTrace shot = ShotPath(bot, weapon);
    if (HitsTeammate(bot, shot) || BlastsSelf(bot, shot, weapon)) return;

    if (!(weapon.flags & kFiresOnRelease) || (bot.flags & kBotAttackToggle)) G_SysBotInputAttack(bot.client);
    bot.flags ^= kBotAttackToggle;
}
