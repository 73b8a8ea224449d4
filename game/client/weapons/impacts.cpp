// Where a shot lands: the flash, the sound and the mark.

#include "game/client/effects/effects.h"
#include "game/client/effects/gibs.h"
#include "game/client/effects/marks.h"
#include "game/client/effects/particles.h"
#include "game/client/effects/scatter.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapons.h"

namespace {

constexpr int kFireballRocketStyle = 2;
constexpr int kRocketExplosionTime = 1000;
constexpr float kHoleRadius = 12;

// What one weapon leaves behind. A model of 0 means no explosion and a sound of 0 means silence,
// but a mark is made for each weapon.
struct Impact {
    ModelHandle model;
    SoundHandle sound;
    ShaderHandle mark;
    float markRadius;
    std::optional<Vec3> blastLight{};  ///< A blast is a sprite with a light of this colour.
};

Impact ImpactOf(int weapon, ImpactSurface surface) {
    const CGMedia& m = cgs.media;
    // The surface matters only to weapons without a case of their own; the others look and sound
    // the same on flesh, metal and stone.
    switch (weapon) {
        case kWeaponMachineGun: return {m.bulletFlashModel, CG_AnyOfFavouring(m.ricochetSounds, 2), m.bulletMark, 8};
        case kWeaponChaingun: return {m.bulletFlashModel, CG_AnyOfFavouring(m.ricochetSounds, 0), m.bulletMark, 8};
        case kWeaponShotgun: return {m.bulletFlashModel, 0, m.bulletMark, 4};
        case kWeaponGrenadeLauncher: return {m.explosionModel, m.rocketExplosionSound, m.burnMark, 64, Splat(1)};
        case kWeaponProxLauncher: return {m.explosionModel, m.mineExplosionSound, m.burnMark, 64, Splat(1)};
        case kWeaponRocketLauncher: return {m.explosionModel, m.rocketExplosionSound, m.burnMark, 64, kFireLight};
        case kWeaponVoz: return {m.explosionModel, m.rocketExplosionSound, m.burnMark, 32, kVozLight};
        // Without a last value blastLight stays empty, so the ring flash is drawn as a model and
        // gives no light.
        case kWeaponRailgun: return {m.ringFlashModel, m.plasmaExplosionSound, m.plasmaMark, 24};
        case kWeaponPlasma: return {m.ringFlashModel, m.plasmaExplosionSound, m.plasmaMark, 16};
        case kWeaponLightning: return {0, CG_AnyOfFavouring(beamMedia.lightningHitSounds, 1), m.holeMark, kHoleRadius};
        default: break;
    }
    // Weapons that fall through get a nail's sound, a hole and no model, so a new weapon without a
    // case lands like a nail.
    const SoundHandle sound = surface == ImpactSurface::kFlesh   ? m.nailHitFleshSound
                              : surface == ImpactSurface::kMetal ? m.nailHitMetalSound
                                                                 : m.nailHitSound;
    return {0, sound, m.holeMark, kHoleRadius};
}

bool BurstsOnPlayers(int weapon) {
    constexpr int kBursting = WeaponBit(kWeaponGrenadeLauncher) | WeaponBit(kWeaponRocketLauncher) |
                              WeaponBit(kWeaponPlasma) | WeaponBit(kWeaponVoz) | WeaponBit(kWeaponNailgun) |
                              WeaponBit(kWeaponProxLauncher) | WeaponBit(kWeaponChaingun);
    // IsWeapon is asked first, so WeaponBit is not given a number that is no weapon.
    return IsWeapon(weapon) && (kBursting & WeaponBit(weapon));
}

}  // namespace

void CG_ProjectileHitWall(int weapon, int clientNum, Vec3 origin, Vec3 direction, ImpactSurface surface) {
    const WeaponInfo& info = CG_WeaponInfo(weapon);
    const Impact impact = ImpactOf(weapon, surface);
    // Only the railgun is tinted, and only for a real client's number, which keeps the index into
    // cgs.clients within range. Everything else stays white.
    const bool tinted = weapon == kWeaponRailgun && IsClientNumber(clientNum);
    const Color colour = tinted ? Color::FromRgb(cgs.clients[clientNum].firstColour) : kColorWhite;
    const bool rocket = weapon == kWeaponRocketLauncher;

    // The fireball is added to the usual explosion and does not replace it. It starts 24 units off
    // the surface and moves away from it.
    if (rocket && cg_rocketStyle.integer == kFireballRocketStyle) {
        CG_ParticleExplosion("explode1", origin + direction * 24, direction * 64, 1400, 20, 30);
    }
    if (impact.sound) CG_SysStartSound(&origin, kEntityWorld, kChannelAuto, impact.sound);
    // Lightning and nails have no model, so they leave just a sound and a mark.
    if (impact.model) {
        LocalEntity& explosion =
            CG_MakeExplosion(origin, direction, impact.model, info.explosionShader,
                             rocket ? kRocketExplosionTime : kExplosionTime, impact.blastLight.has_value());
        // The blast's light also decides the kind of explosion: with one it is a lit sprite,
        // without one a model whose light has a radius of 0.
        explosion.lightIntensity = impact.blastLight ? kExplosionLightRadius : 0;
        explosion.lightRgb = impact.blastLight.value_or(kVecZero);
        explosion.rgba = colour;
        explosion.render.shaderColor = ToByteColor(colour);
    }
    // The random turn keeps repeated marks from looking alike. Railgun and plasma share plasmaMark
    // and so fade by alpha, while the bullet, burn and hole marks fade by colour.
    CG_ImpactMark({.shader = impact.mark,
                   .origin = origin,
                   .direction = direction,
                   .orientation = CG_RandomTurn(),
                   .colour = colour,
                   .radius = impact.markRadius,
                   .life = impact.mark == cgs.media.plasmaMark ? MarkLife::kFadesAlpha : MarkLife::kFadesColour});
}

void CG_ProjectileHitPlayer(int weapon, Vec3 origin, Vec3 direction) {
    CG_SpawnBlood(origin);
    // Client 0 is only a filler here. The number is read for the railgun's tint alone, and the
    // railgun is not among the bursting weapons; adding it there would colour its hits like client
    // 0's.
    if (BurstsOnPlayers(weapon)) CG_ProjectileHitWall(weapon, 0, origin, direction, ImpactSurface::kFlesh);
}
