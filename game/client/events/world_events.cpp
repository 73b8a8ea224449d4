/*
 * Ties events that happen in the world, such as shots, impacts, explosions and score plums, to the
 * effects and sounds that show them. The table kHandlers pairs an event number with a function,
 * and CG_WorldEventHandlers hands that table to the code that dispatches events. A handler gets
 * everything through its EventContext. The meaning of eventParm changes with the event: a
 * direction, a sound number, surface bits or a count of cells, so a handler must read it in the
 * one way that suits its event.
 */
#include "abi/world/contents.h"
#include "base/math/directions.h"
#include "game/client/effects/effects.h"
#include "game/client/effects/gibs.h"
#include "game/client/entities/entities.h"
#include "game/client/events/handlers.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/damage_plums.h"
#include "game/client/players/players.h"
#include "game/client/weapons/weapons.h"

namespace {

using Event = const EventContext&;

// For events whose parameter is a packed direction; with another kind of parameter the result
// would be meaningless.
Vec3 Normal(Event e) { return B_DirFromByte(e.state.eventParm); }

/// The sound that the event names by number; one of the entity's own model is not in the table.
SoundHandle NamedSound(Event e) {
    const int index = e.state.eventParm;
    // The check has to precede the lookup, because the index is added to kConfigSounds and a
    // number out of range would read some other config string.
    if (!B_InRange(index, kMaxGameSounds)) return 0;
    const char* name = CG_ConfigString(kConfigSounds + index);
    // A handle from the table wins. Without one, a name that is not empty is looked up as a sound
    // of the entity's own model.
    return CG_GameSound(index) || !name[0] ? CG_GameSound(index) : CG_ClientSound(e.state.number, name);
}

// No surface direction is read from this event, so the effect is given a fixed upward one.
void BulletHitsFlesh(Event e) { CG_BulletEffect(e.state.pos.trBase, e.state.otherEntityNum, kVecUp, true); }

void BulletHitsWall(Event e) { CG_BulletEffect(e.state.pos.trBase, e.state.otherEntityNum, Normal(e), false); }

void MissileHitsWall(Event e) {
    // One handler serves both miss events, and the event number is what tells metal from other
    // surfaces.
    const ImpactSurface surface = e.event == EV_MISSILE_MISS_METAL ? ImpactSurface::kMetal : ImpactSurface::kDefault;
    CG_ProjectileHitWall(e.state.weapon, 0, e.position, Normal(e), surface);
}

void MissileBlastsThrough(Event e) {
    // The parameter may lie outside the direction table, and then there is no impact to show on
    // the far side.
    if (B_InRange(e.state.eventParm, kDirectionCount))
        CG_DamageThroughImpact(e.state.weapon, e.entity.drawOrigin, Normal(e));
}

void RailTrail(Event e) {
    // Written into the entity's current state, so code that reads the entity after this handler
    // sees the railgun too.
    e.entity.current.weapon = kWeaponRailgun;
    CG_DrawRailTrail(cgs.clients[e.Client()], e.state.origin2, e.state.pos.trBase);
    // The parameter doubles as a flag: this value means that the trail is drawn without an impact,
    // and it must not reach Normal() as a direction.
    if (e.state.eventParm == kRailWithoutImpact) return;
    CG_ProjectileHitWall(kWeaponRailgun, e.Client(), e.position, Normal(e), ImpactSurface::kDefault);
}

void MineSticks(Event e) {
    const int surface = e.state.eventParm;
    // Flesh is tested first, so a surface with both bits gets the flesh sound.
    e.Play(surface & kSurfaceFlesh        ? cgs.media.mineStickFleshSound
           : surface & kSurfaceMetalSteps ? cgs.media.mineStickMetalSound
                                          : cgs.media.mineStickSound);
}

void Juiced(Event e) {
    if (CG_HasAddonGibs()) return CG_SpawnJuiced(e.entity.drawOrigin);
    CG_SpawnElectroGibs(e.entity.drawOrigin, true);
}

/// A lightning gun that is fired under water. The more cells it held, the bigger and longer the flash.
void Discharge(Event e) {
    const int cells = e.state.eventParm;
    if (!B_InRange(cells, UINT8_MAX + 1)) return;
    // The radius is divided as integers before the cast: 100 cells give 1048 / 16 = 65, not 65.5,
    // and a duration of 400. With 0 cells it is still 3 and 300.
    CG_SpawnTrailPuff({.origin = e.entity.drawOrigin,
                       .radius = static_cast<float>((cells * 10 + 48) / 16),
                       .duration = cells + 300,
                       .startTime = cg.time,
                       .shader = CG_SysRegisterShader("models/weaphits/electric.tga")});
}

constexpr EventHandler kHandlers[] = {
    {EV_FIRE_WEAPON, [](Event e) { CG_FireWeapon(e.entity); }},
    {EV_BULLET_HIT_FLESH, BulletHitsFlesh},
    {EV_BULLET_HIT_WALL, BulletHitsWall},
    {EV_MISSILE_HIT, [](Event e) { CG_ProjectileHitPlayer(e.state.weapon, e.position, Normal(e)); }},
    {EV_MISSILE_MISS, MissileHitsWall, EV_MISSILE_MISS_METAL},
    {EV_MISSILE_MISS_DMGTHROUGH, MissileBlastsThrough},
    {EV_RAILTRAIL, RailTrail},
    {EV_SHOTGUN, [](Event e) { CG_ShotgunBlast(e.state); }},
    {EV_SHOTGUN_KILL, [](Event e) { CG_SpawnShotgunKillSparks(e.entity); }},
    {EV_GRENADE_BOUNCE, [](Event e) { e.PlayAnyOf(cgs.media.grenadeBounceSounds, kChannelAuto); }},
    {EV_PROXIMITY_MINE_STICK, MineSticks},
    {EV_PROXIMITY_MINE_TRIGGER, [](Event e) { e.Play(cgs.media.mineTriggerSound); }},
    {EV_LIGHTNINGBOLT, [](Event e) { CG_SpawnLightningBolt(e.state.origin2, e.state.pos.trBase); }},
    {EV_LIGHTNING_DISCHARGE, Discharge},
    {EV_KAMIKAZE, [](Event e) { CG_SpawnKamikaze(e.entity.drawOrigin); }},
    {EV_OBELISKEXPLODE, [](Event e) { CG_SpawnObeliskExplosion(e.entity.drawOrigin); }},
    {EV_OBELISKPAIN, [](Event e) { CG_PlayObeliskPain(e.entity.drawOrigin); }},
    {EV_INVUL_IMPACT, [](Event e) { CG_SpawnShieldImpact(e.entity.drawOrigin, e.state.angles); }},
    {EV_JUICED, Juiced},
    {EV_SCOREPLUM, [](Event e) { CG_SpawnScorePlum(e.state.otherEntityNum, e.entity.drawOrigin, e.state.time); }},
    {EV_DAMAGEPLUM, [](Event e) { CG_AddDamagePlum(e.entity); }},
    {EV_GENERAL_SOUND, [](Event e) { e.Play(NamedSound(e), kChannelVoice); }},
    {EV_GLOBAL_SOUND, [](Event e) { CG_PlayGlobalSound(NamedSound(e)); }},
    {EV_DEBUG_LINE, [](Event e) { CG_DrawEventBeam(e.entity); }},
};

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const EventHandler> CG_WorldEventHandlers() { return kHandlers; }
