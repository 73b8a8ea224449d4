/*
 * Turns a shot into a flying entity: SpawnMissile fills in what all kinds share from a constant
 * record, and the fire functions add size, splash, gravity and flags. The entity's single think is
 * the clock of the flight. It starts as the detonation at the end of the missile's life, and
 * ScheduleStep lends it to steering or acceleration and gives it back when the next step would
 * come too late. The settings for acceleration are read anew at each step.
 */
#include "base/math/angles.h"
#include "base/math/random.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/level/level.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/hook.h"
#include "game/server/weapons/missiles.h"
#include "game/server/weapons/shot.h"

// How each kind of missile starts its flight. A missile's `timestamp` is the end of its life.

namespace {

struct MissileKind {
    const char* classname;
    Weapon weapon;
    int lifetime;  ///< In ms.
    // Held by reference, so a changed cvar counts from the next launch on.
    const ModuleCvarHandle& damage;
    MeansOfDeath directMeans;
    MeansOfDeath splashMeans = MOD_UNKNOWN;
};

constexpr MissileKind kGrenade = {"grenade",   kWeaponGrenadeLauncher, 2500, g_damage_gl,
                                  MOD_GRENADE, MOD_GRENADE_SPLASH};
constexpr MissileKind kRocket = {"rocket", kWeaponRocketLauncher, 15000, g_damage_rl, MOD_ROCKET, MOD_ROCKET_SPLASH};
constexpr MissileKind kPlasma = {"plasma", kWeaponPlasma, 10000, g_damage_pg, MOD_PLASMA, MOD_PLASMA_SPLASH};
constexpr MissileKind kVoz = {"voz", kWeaponVoz, 10000, g_damage_voz, MOD_VOZ, MOD_VOZ_SPLASH};
constexpr MissileKind kNail = {"nail", kWeaponNailgun, 4500, g_damage_ng, MOD_NAIL};
constexpr MissileKind kMine = {kMineClass,  kWeaponProxLauncher, 3000,
                               g_damage_pl, MOD_PROXIMITY_MINE,  MOD_PROXIMITY_MINE};
constexpr MissileKind kHook = {kHookClass, kWeaponHook, 10000, g_damage_gh, MOD_GRAPPLE};

/// Sets a rocket's push; g_splashdamage_rl sets what it hurts.
constexpr float kRocketSplash = 100;
constexpr float kMineSpeed = 700;
constexpr float kNailSpeedRange = 1800;
constexpr float kLauncherMissileRadius = 0.01f;
constexpr int kSteerMsec = 25;
constexpr float kSteeredSpeed = 20;

/// It starts one server frame along its path.
GameEntity& SpawnMissile(const MissileKind& kind, GameEntity& shooter, Vec3 start, Vec3 direction, float speed) {
    GameEntity& missile = G_Spawn();
    missile.classname = kind.classname;
    missile.state.eType = ET_MISSILE;
    missile.state.weapon = kind.weapon;
    missile.serverFlags = kSendUseCurrentOrigin;
    missile.parent = &shooter;
    missile.ownerNum = missile.state.otherEntityNum = shooter.Number();
    // With pmove_noPlayerClip on, the missile's sweeps pass through whatever is solid only as a
    // body.
    missile.traceMask = pmove_noPlayerClip.integer ? kMaskShot & ~kContentsBody : kMaskShot;
    missile.dmg = B_FloatToInt(kind.damage.value);
    missile.damageFactor = 1;
    missile.deathMeans = kind.directMeans;
    missile.areaDeathMeans = kind.splashMeans;
    missile.timestamp = G_LevelTimePlus(kind.lifetime);
    missile.ThinkAt(missile.timestamp, G_DetonateMissile);

    missile.currentOrigin = start;
    // The path begins one server frame in the past, while the first sweep begins at the start
    // point: at 1000 units a second and 25 ms a frame, the missile is due 25 units ahead at once.
    missile.state.pos = {.trType = kTrajectoryLinear,
                         .trTime = level.levelTime - G_ServerFrameMsec(),
                         .trBase = start,
                         .trDelta = Truncated(Normalized(direction) * speed)};
    return missile;
}

// Truncates the start and gives the missile a tiny box. Nails, mines and hooks skip this and keep
// the start they are given.
GameEntity& G_LaunchMissile(const MissileKind& kind, GameEntity& shooter, Vec3 start, Vec3 direction, float speed) {
    GameEntity& missile = SpawnMissile(kind, shooter, Truncated(start), direction, speed);
    missile.mins = Splat(-kLauncherMissileRadius);
    missile.maxs = Splat(kLauncherMissileRadius);
    return missile;
}

void SetSplash(GameEntity& missile, float damage, float radius) {
    missile.areaDamage = B_FloatToInt(damage);
    missile.areaRadius = B_FloatToInt(radius);
}

// Must come after SpawnMissile, which sets a linear path. A mine depends on it, as G_MineImpact
// ignores one that does not fall.
void MakeFall(GameEntity& missile) { missile.state.pos.trType = kTrajectoryGravity; }

/// Runs the step after a while, unless the missile's life ends first.
void ScheduleStep(GameEntity& missile, int msec, EntityAction step) {
    const int time = G_LevelTimePlus(msec);
    // For a life that ends at 15000, a step of 25 ms asked for at 14980 would land at 15005, so
    // the detonation at 15000 takes its place.
    if (time < missile.timestamp) {
        missile.ThinkAt(time, step);
    } else {
        missile.ThinkAt(missile.timestamp, G_DetonateMissile);
    }
}

struct Acceleration {
    float factor;
    int msec;
};

Acceleration AccelerationOf(const GameEntity& missile) {
    switch (missile.state.weapon) {
        case kWeaponPlasma: return {g_accelFactor_pg.value, g_accelRate_pg.integer};
        case kWeaponVoz: return {g_accelFactor_voz.value, g_accelRate_voz.integer};
        default: return {g_accelFactor_rl.value, g_accelRate_rl.integer};
    }
}

void G_AccelerateMissile(GameEntity& missile) {
    const Acceleration acceleration = AccelerationOf(missile);
    // The base and start time stay, so the new speed counts for the whole flight so far: on a
    // straight path at 800 units a second, 500 ms old, a factor of 1.1 moves the point from 400 to
    // 440 units out.
    const Vec3 faster = missile.state.pos.trDelta * acceleration.factor;
    // A factor that would drive the speed to infinity or NaN leaves it as it is.
    if (B_IsFinite(LengthSquared(faster))) missile.state.pos.trDelta = faster;
    // Past the end of the missile's life the wait is 0, so that even a negative rate setting leads
    // to the detonation.
    ScheduleStep(missile, level.levelTime < missile.timestamp ? acceleration.msec : 0, G_AccelerateMissile);
}

void StartAccelerating(GameEntity& missile) {
    const Acceleration acceleration = AccelerationOf(missile);
    if (acceleration.factor != 1) ScheduleStep(missile, acceleration.msec, G_AccelerateMissile);
}

/// The path's start time stays, so each step carries the rocket further the older it is.
void G_SteerRocket(GameEntity& rocket) {
    ScheduleStep(rocket, kSteerMsec, G_SteerRocket);
    // Without a client there is no view to follow, and the rocket flies on along its old path.
    if (!rocket.parent->client) return;
    rocket.travelDir = B_AnglesToForward(rocket.parent->client->ps.viewangles);
    rocket.state.pos.trBase = rocket.currentOrigin;
    // The path's age multiplies this slow speed: at 1000 ms the rocket is due 20 units ahead of
    // where it is, at 5000 ms 100 units.
    rocket.state.pos.trDelta = rocket.travelDir * kSteeredSpeed;
}

/// The settings of a weapon that fires balls of energy, which may fall and may speed up.
struct BallSettings {
    const ModuleCvarHandle& speed;
    const ModuleCvarHandle& splashDamage;
    const ModuleCvarHandle& splashRadius;
    const ModuleCvarHandle& falls;
};

constexpr BallSettings kPlasmaBall = {g_velocity_pg, g_splashdamage_pg, g_splashradius_pg, weapon_gravity_pg};
constexpr BallSettings kVozBall = {g_velocity_voz, g_splashdamage_voz, g_splashradius_voz, weapon_gravity_voz};

GameEntity& LaunchBall(const MissileKind& kind, const BallSettings& settings, GameEntity& shooter, Vec3 start,
                       Vec3 direction) {
    // The kind's weapon also picks the cvars in AccelerationOf, so kind and settings must belong
    // together.
    GameEntity& ball = G_LaunchMissile(kind, shooter, start, direction, settings.speed.value);
    SetSplash(ball, settings.splashDamage.value, settings.splashRadius.value);
    if (settings.falls.integer) MakeFall(ball);
    StartAccelerating(ball);
    return ball;
}

bool DrawsBouncingNail() {
    constexpr int kPercent = 100;
    // The draw gives 0 to 99: a random 250 becomes 100 - 51 = 49, which bounces at 50 percent but
    // not at 49.
    return g_nailbounce.integer && kPercent - (BG_Rand15() % kPercent + 1) < g_nailbouncepercentage.integer;
}

}  // namespace

GameEntity& G_FireGrenade(GameEntity& shooter, Vec3 start, Vec3 direction) {
    GameEntity& grenade = G_LaunchMissile(kGrenade, shooter, start, direction, g_velocity_gl.value);
    SetSplash(grenade, g_splashdamage_gl.value, g_splashradius_gl.value);
    MakeFall(grenade);
    grenade.state.eFlags = kEntityBounceDamped;
    grenade.state.clientNum = shooter.state.clientNum;
    return grenade;
}

GameEntity& G_FireRocket(GameEntity& shooter, Vec3 start, Vec3 direction) {
    GameEntity& rocket = G_LaunchMissile(kRocket, shooter, start, direction, g_velocity_rl.value);
    SetSplash(rocket, kRocketSplash, g_splashradius_rl.value);
    if (g_guidedRocket.integer) {
        ScheduleStep(rocket, G_ServerFrameMsec(), G_SteerRocket);
    } else if (weapon_gravity_rl.integer) {
        MakeFall(rocket);
    }
    StartAccelerating(rocket);
    return rocket;
}

GameEntity& G_FirePlasma(GameEntity& shooter, Vec3 start, Vec3 direction) {
    return LaunchBall(kPlasma, kPlasmaBall, shooter, start, direction);
}

GameEntity& G_FireVOZ(GameEntity& shooter, Vec3 start, Vec3 direction) {
    return LaunchBall(kVoz, kVozBall, shooter, start, direction);
}

GameEntity& G_FireNail(const Shot& shot) {
    const bool bounces = DrawsBouncingNail();
    const Vec3 direction = G_ScatteredEnd(shot, g_nailspread.value) - shot.fireMuzzle;
    const float speed = g_nailspeed.value + BG_RandomFraction() * kNailSpeedRange;

    GameEntity& nail = SpawnMissile(kNail, shot.shooter, shot.fireMuzzle, direction, speed);
    // Takes back the head start that SpawnMissile gives, so the nail is still at the muzzle at
    // this level time.
    nail.state.pos.trTime = level.levelTime;
    if (weapon_gravity_ng.integer) MakeFall(nail);
    if (bounces) nail.state.eFlags = kEntityBouncingNail;
    return nail;
}

GameEntity& G_FireMine(GameEntity& shooter, Vec3 start, Vec3 direction) {
    GameEntity& mine = SpawnMissile(kMine, shooter, start, direction, kMineSpeed);
    SetSplash(mine, g_splashdamage_pl.value, g_splashradius_pl.value);
    MakeFall(mine);
    // Once the mine is armed, TouchTrigger lets this team pass in team games.
    mine.state.generic1 = shooter.client ? shooter.client->currentTeam : kTeamFree;
    return mine;
}

GameEntity& G_FireHook(GameEntity& shooter, Vec3 start, Vec3 direction) {
    GameEntity& hook = SpawnMissile(kHook, shooter, start, direction, g_velocity_gh.value);
    // Only the action changes, not its time: a hook that meets nothing is freed after 10000 ms
    // instead of exploding.
    hook.think = G_HookFree;
    // Vanish compares with this pointer to tell that the hook must go through G_HookFree. The
    // shooter has to be a client here.
    shooter.client->hookEntity = &hook;
    return hook;
}
