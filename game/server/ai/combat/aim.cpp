#include <algorithm>

#include "abi/bot/weapons.h"
#include "abi/game/weapons.h"
#include "base/math/angles.h"
#include "base/math/scalar.h"
#include "game/server/ai/combat/combat_kit.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"
#include "game/server/settings/cvars.h"

// Where a bot points its gun: at the enemy, ahead of it, at its feet, or where it will come into sight.

namespace {

/// An obelisk is aimed at this far above its origin.
constexpr float kObeliskAimHeight = 32;
/// Bots this skilled wait for half their reaction time before they aim.
constexpr float kPatientAimSkill = 0.95f;
constexpr float kLeastAccuracy = 0.0001f;
/// An invisible enemy throws off the aim most of the time.
constexpr float kInvisibleMissChance = 0.9f;
constexpr float kInvisibleAccuracyFactor = 0.4f;
/// The enemy's motion is sampled this often.
constexpr float kMotionSampleSeconds = 0.5f;
/// Less skilled bots are thrown off by an enemy that doubles back after moving this far.
constexpr float kDodgeReadingSkill = 0.9f;
constexpr float kDodgeDistance = 48;
constexpr float kDodgeAccuracyFactor = 0.7f;

constexpr float kBodyAimHeight = 8;
constexpr float kHeadAimRaise = 16;
constexpr Vec3 kMuzzleProbeMins = {-4, -4, -4};
constexpr Vec3 kMuzzleProbeMaxs = {4, 4, 4};

/// Leading a projectile: skill above this predicts the path, above the other leads in a straight line.
constexpr float kPredictPathSkill = 0.8f;
constexpr float kLinearLeadSkill = 0.4f;
/// An enemy farther than this that has hardly moved is aimed at directly.
constexpr float kLeadRange = 100;
constexpr float kStandingStill = 32;
constexpr float kPredictFrameSeconds = 0.1f;
constexpr float kPredictFramesPerSecond = 10;

/// Splash weapons are aimed at the feet by bots this skilled.
constexpr float kGroundAimSkill = 0.6f;
constexpr float kGroundAimMaxHeight = 16;
constexpr float kGroundProbeDepth = 64;
constexpr float kGroundAimBelowFloor = 8;
constexpr float kGroundAimBelowFeet = 16;
constexpr float kGroundHitHeight = 50;
constexpr float kGroundHitReach = 60;
constexpr float kGroundAimMinRange = 100;

constexpr float kHorizontalAimError = 20;
constexpr float kVerticalAimError = 10;

/// Where an unseen enemy will show itself: used from this skill on, when farther than this from the eye.
constexpr float kSightingSkill = 0.5f;
constexpr float kSightingMinRange = 80;
constexpr float kSightingAimBelow = 20;

/// Instant-hit weapons lose accuracy up close, down to this share, regained over this range.
constexpr float kCloseAccuracyShare = 0.6f;
constexpr float kCloseAccuracyRange = 150;
constexpr float kDirectionErrorAccuracy = 0.8f;
constexpr float kDirectionError = 0.3f;
constexpr float kSpreadErrorScale = 6;

/// Bots this accurate, in sight of the enemy this long, snap onto it with bot_challenge.
constexpr float kSnapAccuracy = 0.9f;
constexpr float kSnapSightSeconds = 1;

/// The traits of aiming with one weapon. 0 leaves the general trait.
struct WeaponAim {
    int weapon;
    int accuracyTrait;
    int skillTrait;
};

constexpr WeaponAim kWeaponAims[] = {
    {kWeaponMachineGun, kTraitMachinegunAccuracy, 0},
    {kWeaponShotgun, kTraitShotgunAccuracy, 0},
    {kWeaponLightning, kTraitLightningGunAccuracy, 0},
    {kWeaponRailgun, kTraitRailgunAccuracy, 0},
    {kWeaponGrenadeLauncher, kTraitGrenadeLauncherAccuracy, kTraitGrenadeLauncherSkill},
    {kWeaponRocketLauncher, kTraitRocketLauncherAccuracy, kTraitRocketLauncherSkill},
    {kWeaponPlasma, kTraitPlasmaGunAccuracy, kTraitPlasmaGunSkill},
    {kWeaponVoz, kTraitVozAccuracy, kTraitVozSkill},
};

bool IsInstantHit(int weapon) {
    return weapon == kWeaponMachineGun || weapon == kWeaponShotgun || weapon == kWeaponLightning ||
           weapon == kWeaponRailgun;
}

bool IsLobbingWeapon(int weapon) {
    return weapon == kWeaponRocketLauncher || weapon == kWeaponGrenadeLauncher || weapon == kWeaponVoz;
}

/// How good the bot is with the gun in hand.
struct AimTraits {
    float skill;
    float accuracy;
};

AimTraits TraitsFor(const BotState& bot) {
    AimTraits traits = {BotTraitShare(bot, kTraitAimSkill), BotTraitShare(bot, kTraitAimAccuracy)};
    for (const WeaponAim& aim : kWeaponAims) {
        if (aim.weapon != bot.weaponNum) continue;
        traits.accuracy = BotTraitShare(bot, aim.accuracyTrait);
        if (aim.skillTrait) traits.skill = BotTraitShare(bot, aim.skillTrait);
    }
    if (g_instaGib.integer) traits.skill = traits.accuracy = bot_instaGibAimSkill.value;
    if (traits.accuracy <= 0) traits.accuracy = kLeastAccuracy;
    return traits;
}

/// The enemy's velocity over the library's last two looks at it.
Vec3 EnemyVelocity(const AreaEntityInfo& enemy) {
    if (!(enemy.updateInterval > 0)) return kVecZero;
    return (enemy.origin - enemy.previousOrigin) / enemy.updateInterval;
}

void SampleEnemyMotion(BotState& bot, const AreaEntityInfo& enemy, Vec3 velocity) {
    if (bot.enemyPositionTime >= floatTime) return;
    bot.enemyPositionTime = floatTime + kMotionSampleSeconds;
    bot.enemyVelocity = velocity;
    bot.enemyOrigin = enemy.origin;
}

Vec3 Muzzle(const BotState& bot, const WeaponInfo& weapon) {
    return bot.origin + kVecUp * (static_cast<float>(bot.curPs.viewheight) + weapon.offset.z);
}

Vec3 PredictedPosition(const AreaEntityInfo& enemy, Vec3 velocity, float distance, float speed) {
    AasClientMove move{};
    const int frames = static_cast<int>(distance * kPredictFramesPerSecond / speed);
    G_SysNavPredictMove(move, enemy.number, enemy.origin + kVecUp, AAS_PRESENCE_CROUCH, 0, velocity, kVecZero, 0,
                        frames, kPredictFrameSeconds, 0, 0, 0);
    return move.endPosition;
}

Vec3 LinearLead(const AreaEntityInfo& enemy, Vec3 velocity, float distance, float speed) {
    Vec3 direction = Horizontal(velocity);
    const float horizontalSpeed = B_VecNormalize(direction);
    return enemy.origin + direction * (distance / speed) * horizontalSpeed;
}

/// Aims a splash weapon at the ground under the enemy when the blast would reach it from there.
bool GroundTarget(const BotState& bot, const AreaEntityInfo& enemy, Vec3 aim, Vec3 muzzle, Vec3& target) {
    BotTrace floor;
    BotWorldTrace(floor, enemy.origin, kVecZero, kVecZero, enemy.origin - kVecUp * kGroundProbeDepth, enemy.number,
                  kBotShotMask);
    target = aim;
    target.z = floor.startSolid ? enemy.origin.z - kGroundAimBelowFeet : floor.endPos.z - kGroundAimBelowFloor;

    BotTrace shot;
    BotWorldTrace(shot, muzzle, kVecZero, kVecZero, target, bot.entityNum, kBotShotMask);
    if (B_AbsFloat(shot.endPos.z - target.z) >= kGroundHitHeight) return false;
    if (DistanceSquared(shot.endPos, target) >= Square(kGroundHitReach)) return false;
    if (DistanceSquared(shot.endPos, muzzle) <= Square(kGroundAimMinRange)) return false;
    BotTrace blast;
    BotWorldTrace(blast, shot.endPos + kVecUp, kVecZero, kVecZero, enemy.origin, bot.entityNum, kBotShotMask);
    return blast.fraction >= 1 || blast.entityNum == enemy.number;
}

/// The aim point at an enemy in plain sight, with the bot's error in it.
Vec3 AimAtVisible(BotState& bot, const AreaEntityInfo& enemy, const WeaponInfo& weapon, const AimTraits& traits,
                  Vec3 velocity) {
    Vec3 aim = enemy.origin + kVecUp * kBodyAimHeight;
    const Vec3 muzzle = Muzzle(bot, weapon);
    BotTrace probe;
    BotWorldTrace(probe, muzzle, kMuzzleProbeMins, kMuzzleProbeMaxs, aim, bot.entityNum, kBotShotMask);
    if (probe.fraction < 1 && probe.entityNum != enemy.number) aim.z += kHeadAimRaise;

    const float distance = Distance(bot.origin, enemy.origin);
    const bool standsFar =
        distance > kLeadRange && DistanceSquared(enemy.origin, bot.enemyOrigin) < Square(kStandingStill);
    if (weapon.speed != 0 && !standsFar) {
        if (traits.skill > kPredictPathSkill && bot.curPs.weaponstate == kWeaponReady) {
            aim = PredictedPosition(enemy, velocity, distance, weapon.speed);
        } else if (traits.skill > kLinearLeadSkill) {
            aim = LinearLead(enemy, velocity, distance, weapon.speed);
        }
    }
    if (traits.skill > kGroundAimSkill && (weapon.projectileInfo.damagetype & kSplashDamage) &&
        enemy.origin.z <= bot.origin.z + kGroundAimMaxHeight) {
        Vec3 ground;
        if (GroundTarget(bot, enemy, aim, muzzle, ground)) aim = ground;
    }
    const float miss = 1 - traits.accuracy;
    // One draw to each statement: the order of draws within one expression is not fixed.
    const float errorX = BotCrandom();
    const float errorY = BotCrandom();
    const float errorZ = BotCrandom();
    aim += Vec3{kHorizontalAimError * errorX * miss, kHorizontalAimError * errorY * miss,
                kVerticalAimError * errorZ * miss};

    BotTrace sight;
    BotWorldTrace(sight, bot.eye, kVecZero, kVecZero, aim, bot.entityNum, kBotShotMask);
    bot.aimTarget = sight.endPos;
    return aim;
}

/// The aim point at an enemy out of sight: where it was, or where it will show itself.
Vec3 AimAtHidden(BotState& bot, AimTraits& traits) {
    Vec3 aim = bot.lastEnemyOrigin + kVecUp * kBodyAimHeight;
    if (traits.skill > kSightingSkill && IsLobbingWeapon(bot.weaponNum)) {
        const GoalRecord eyeGoal = BotPointGoal(bot.eye, bot.areaNum, bot.client);
        Vec3 sighting;
        if (G_SysBotPredictVisiblePos(bot.lastEnemyOrigin, bot.lastEnemyArea, &eyeGoal, kBotDefaultTravelFlags,
                                      sighting) &&
            DistanceSquared(sighting, bot.eye) > Square(kSightingMinRange)) {
            aim = sighting - kVecUp * kSightingAimBelow;
        }
        traits.accuracy = 1;
    }
    bot.aimTarget = aim;
    return aim;
}

/// Turns the aim point into the ideal view, with the error of the bot's hand and of the weapon's spread.
void SetIdealView(BotState& bot, Vec3 aim, const WeaponInfo& weapon, float accuracy) {
    Vec3 direction = aim - bot.eye;
    if (IsInstantHit(bot.weaponNum)) {
        accuracy *= kCloseAccuracyShare +
                    (1 - kCloseAccuracyShare) * std::min(Length(direction), kCloseAccuracyRange) / kCloseAccuracyRange;
    }
    const float miss = 1 - accuracy;
    if (accuracy < kDirectionErrorAccuracy) {
        B_VecNormalize(direction);
        for (size_t axis = 0; axis < 3; ++axis) direction[axis] += kDirectionError * BotCrandom() * miss;
    }
    Vec3 ideal = VectorToAngles(direction);
    const float pitchError = BotCrandom();
    const float yawError = BotCrandom();
    ideal[kPitch] = B_QuantizeAngle(ideal[kPitch] + kSpreadErrorScale * weapon.vspread * pitchError * miss);
    ideal[kYaw] = B_QuantizeAngle(ideal[kYaw] + kSpreadErrorScale * weapon.hspread * yawError * miss);
    bot.idealViewAngles = ideal;

    if (BotChallengeMode() && accuracy > kSnapAccuracy && bot.enemySightTime < floatTime - kSnapSightSeconds) {
        if (bot.idealViewAngles[kPitch] > 180) bot.idealViewAngles[kPitch] -= 360;
        bot.viewAngles = bot.idealViewAngles;
        G_SysBotInputView(bot.client, bot.viewAngles);
    }
}

void AimAtObject(BotState& bot, const AreaEntityInfo& enemy) {
    Vec3 target = enemy.origin;
    if (BotIsObelisk(enemy.number)) target.z += kObeliskAimHeight;
    bot.idealViewAngles = VectorToAngles(target - bot.eye);
    bot.aimTarget = target;
}

}  // namespace

void BotAimEnemy(BotState& bot) {
    if (bot.enemy < 0) return;
    const AreaEntityInfo enemy = BotEntityInfo(bot.enemy);
    if (!IsClientNumber(bot.enemy)) {
        AimAtObject(bot, enemy);
        return;
    }
    // Whether a bot takes its time is its nature as a marksman, whatever gun it holds.
    if (BotTraitShare(bot, kTraitAimSkill) > kPatientAimSkill) {
        const float wait = BotTraitShare(bot, kTraitReactionTime) * 0.5f;
        if (bot.enemySightTime > floatTime - wait || bot.teleportTime > floatTime - wait) return;
    }
    AimTraits traits = TraitsFor(bot);
    WeaponInfo weapon;
    if (!BotHeldWeaponDetails(bot, weapon)) {
        bot.weaponNum = kWeaponMachineGun;
        G_SysBotInputWeapon(bot.client, bot.weaponNum);
        return;
    }
    if (EntityInvisible(enemy) && BotRandom() < kInvisibleMissChance) traits.accuracy *= kInvisibleAccuracyFactor;

    const Vec3 velocity = EnemyVelocity(enemy);
    SampleEnemyMotion(bot, enemy, velocity);
    if (traits.skill < kDodgeReadingSkill && DistanceSquared(enemy.origin, bot.enemyOrigin) > Square(kDodgeDistance) &&
        Dot(velocity, bot.enemyVelocity) < 0) {
        traits.accuracy *= kDodgeAccuracyFactor;
    }
    const bool inPlainSight =
        static_cast<int>(BotVisibility(bot.entityNum, bot.eye, bot.viewAngles, kAllRound, bot.enemy)) != 0;
    const Vec3 aim = inPlainSight ? AimAtVisible(bot, enemy, weapon, traits, velocity) : AimAtHidden(bot, traits);
    SetIdealView(bot, aim, weapon, traits.accuracy);
}
