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
    float trailPuffRadius;
    int trailPuffTime;

    void (*ejectRoutine)(ClientEntity& shooter);
    SoundHandle idleLoopSound, firingLoopSound;
};

extern std::array<ItemInfo, itemTableCount> itemInfos;
extern std::array<WeaponInfo, kWeaponCount> weaponInfos;

/// Forgets both tables, and the shaders that came with them.
void CG_ClearWeaponMedia();
/// These two do their work once. An item that is a weapon brings the weapon's media with it.
void CG_RegisterItemVisuals(int item);
/// Does nothing for a number that is no weapon.
void CG_LoadWeaponMedia(int weapon);
