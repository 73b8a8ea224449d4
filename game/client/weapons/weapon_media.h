#pragma once

#include <array>

#include "abi/client/sound.h"
#include "abi/game/weapons.h"
#include "abi/renderer/handles.h"
#include "game/client/state/client_entity.h"
#include "game/shared/items/items.h"

/// How an item looks.
struct ItemInfo {
    bool registered;
    std::array<ModelHandle, 2> models;  ///< The main one and the second part.
    ShaderHandle icon;
    ShaderHandle iconVariant;
};

/// How a weapon looks and sounds.
struct WeaponInfo {
    bool registered;
    const ItemRecord* item;
    ModelHandle handsMesh, gunMesh, barrelMesh, flashMesh;
    ModelHandle hookAmmoMesh;
    Vec3 gunCentre;  ///< Of the gun model's bounds.
    Vec3 flashLightColour;
    std::array<SoundHandle, 4> fireSounds;  ///< Those in use come first.
    ShaderHandle gunIcon, ammunitionIcon;
    ModelHandle ammunitionMesh;

    ModelHandle projectileMesh;
    SoundHandle projectileSound;
    void (*projectileTrailRoutine)(ClientEntity& projectile, const WeaponInfo& weapon);
    float projectileLightRadius;
    Vec3 projectileLightColour;
    /// Of a smoke puff, for a launcher without a setting of its own.
    float trailPuffRadius;
    int trailPuffTime;

    void (*ejectRoutine)(ClientEntity& shooter);
    SoundHandle idleLoopSound, firingLoopSound;
    SoundHandle windDownSound;  ///< When the barrel stops.
    ShaderHandle explosionShader;
};

/// What the weapons that draw a line share. Each is 0 until a weapon that needs it is loaded.
struct BeamMedia {
    std::array<ShaderHandle, 5> bolts;  ///< By cg_lightningStyle.
    ShaderHandle currentBolt;
    ModelHandle crackle;
    std::array<SoundHandle, 3> lightningHitSounds;
    ShaderHandle railDisc, railCore;
};

constexpr char kRocketExplosionShader[] = "rocketExplosion";
constexpr Vec3 kVozLight = {0.2f, 1, 0.2f};

extern BeamMedia beamMedia;
extern std::array<ItemInfo, itemTableCount> itemInfos;
extern std::array<WeaponInfo, kWeaponCount> weaponInfos;

/// Forgets both tables, and the shaders that came with them.
void CG_ClearWeaponMedia();
/// These two do their work once. An item that is a weapon brings the weapon's media with it.
void CG_RegisterItemVisuals(int item);
/// Does nothing for a number that is no weapon.
void CG_LoadWeaponMedia(int weapon);
/// The weapon's record, loaded; an empty one for a number that is no weapon.
const WeaponInfo& CG_WeaponInfo(int weapon);
