/*
 * Loads the models, sounds and shaders of items and weapons when they are first asked for, and
 * keeps the handles in shared tables until CG_ClearWeaponMedia empties them. Loading a weapon also
 * loads its item and the other way round, and the registered flags, set before the work begins,
 * end that circle. Model paths come from the item's record; the rest comes from RecipeOf, whose
 * paths FollowRecipe turns into handles. CG_WeaponInfo loads on demand, so the first request for a
 * weapon bears the cost of its files.
 */
#include "game/client/weapons/weapon_media.h"

#include "base/text/format.h"
#include "game/client/effects/effects.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"
#include "game/client/weapons/trails.h"
#include "game/client/weapons/weapons.h"

BeamMedia beamMedia;
std::array<ItemInfo, itemTableCount> itemInfos;
std::array<WeaponInfo, kWeaponCount> weaponInfos;

namespace {

// Used by LoadModels for a weapon that has no hands model of its own.
constexpr char kFallbackHands[] = "models/weapons2/shotgun/shotgun_hand.md3";
constexpr char kRocketModel[] = "models/ammo/rocket/rocket.md3";
constexpr char kRocketFireSound[] = "sound/weapons/rocket/rocklf1a.wav";
constexpr char kRocketFlightSound[] = "sound/weapons/rocket/rockfly.wav";
constexpr char kHumSound[] = "sound/weapons/melee/fsthum.wav";
constexpr char kWhirSound[] = "sound/weapons/melee/fstrun.wav";
constexpr const char* kLightningHitSounds[] = {
    "sound/weapons/lightning/lg_hit.wav", "sound/weapons/lightning/lg_hit2.wav", "sound/weapons/lightning/lg_hit3.wav"};

constexpr Vec3 kElectricFlash = {0.6f, 0.6f, 1};
constexpr Vec3 kPowderFlash = {1, 1, 0};
constexpr Vec3 kLauncherFlash = {1, 0.7f, 0};
constexpr float kProjectileLightRadius = 200;

/// What a weapon has beyond its item's models. A path that it has no use for is null.
struct WeaponRecipe {
    Vec3 flashColour;
    // Filled from the front. Slots left null become 0 handles, and PlayFireSound stops at the
    // first of those.
    const char* fireSounds[4];
    const char* idleLoop;
    const char* firingLoop;
    const char* windDown;
    const char* projectileModel;
    const char* projectileSound;
    // Black means no light at all; FollowRecipe then sets the radius to 0.
    Vec3 projectileLight;
    // Takes its type from the field it is copied into, so the two cannot drift apart.
    decltype(WeaponInfo::projectileTrailRoutine) trail;
    float trailPuffRadius;
    int trailPuffTime;
    decltype(WeaponInfo::ejectRoutine) eject;
    const char* explosionShader;
};

// Fields that a recipe does not name are null or zero, which means that the weapon has no such
// thing. Those it does name must keep the order of their declaration in WeaponRecipe, or the
// initialiser will not compile.
constexpr WeaponRecipe RecipeOf(int weapon) {
    switch (weapon) {
        case kWeaponGauntlet:
            return {.flashColour = kElectricFlash,
                    .fireSounds = {"sound/weapons/melee/fstatck.wav"},
                    .firingLoop = kWhirSound};
        case kWeaponMachineGun:
            return {.flashColour = kPowderFlash,
                    .fireSounds = {"sound/weapons/machinegun/machgf1b.wav", "sound/weapons/machinegun/machgf2b.wav",
                                   "sound/weapons/machinegun/machgf3b.wav", "sound/weapons/machinegun/machgf4b.wav"},
                    .eject = CG_EjectBulletCasing,
                    .explosionShader = "bulletExplosion"};
        case kWeaponShotgun:
            return {.flashColour = kPowderFlash,
                    .fireSounds = {"sound/weapons/shotgun/sshotf1b.wav"},
                    .eject = CG_EjectShotgunShells,
                    .explosionShader = "bulletExplosion"};
        case kWeaponGrenadeLauncher:
            return {.flashColour = kLauncherFlash,
                    .fireSounds = {"sound/weapons/grenade/grenlf1a.wav"},
                    .projectileModel = "models/ammo/grenade1.md3",
                    .trail = CG_SmokeTrail,
                    .trailPuffRadius = 32,
                    .trailPuffTime = 700,
                    .explosionShader = "grenadeExplosion"};
        case kWeaponRocketLauncher:
            return {.flashColour = kFireLight,
                    .fireSounds = {kRocketFireSound},
                    .projectileModel = kRocketModel,
                    .projectileSound = kRocketFlightSound,
                    .projectileLight = kFireLight,
                    .trail = CG_SmokeTrail,
                    .trailPuffRadius = 64,
                    .trailPuffTime = 2000,
                    .explosionShader = kRocketExplosionShader};
        case kWeaponLightning:
            return {.flashColour = kElectricFlash,
                    .fireSounds = {"sound/weapons/lightning/lg_fire.wav"},
                    .idleLoop = kHumSound,
                    .firingLoop = "sound/weapons/lightning/lg_hum.wav"};
        // Names no projectile and no trail routine; the railgun's beam shaders are registered in
        // LoadBeamMedia.
        case kWeaponRailgun:
            return {.flashColour = {1, 0.5f, 0},
                    .fireSounds = {"sound/weapons/railgun/railgf1a.wav"},
                    .idleLoop = "sound/weapons/railgun/rg_hum.wav",
                    .explosionShader = "railExplosion"};
        case kWeaponPlasma:
            return {.flashColour = kElectricFlash,
                    .fireSounds = {"sound/weapons/plasma/hyprbf1a.wav"},
                    .projectileSound = "sound/weapons/plasma/lasfly.wav",
                    .projectileLight = {0.2f, 0.2f, 1},
                    .trail = CG_PlasmaStyleTrail,
                    .explosionShader = "plasmaExplosion"};
        case kWeaponVoz:
            return {.flashColour = {1, 0.7f, 1},
                    .fireSounds = {"sound/weapons/voz/voz_fire.wav"},
                    .idleLoop = "sound/weapons/voz/voz_hum.wav",
                    .projectileModel = "models/weaphits/voz.md3",
                    .projectileSound = kRocketFlightSound,
                    .projectileLight = kVozLight,
                    .explosionShader = "vozExplosion"};
        // Has no fire sounds, so firing it is silent but for the loops. CG_GrappleBeam ignores the
        // recipe, so the puff radius and time given here have no effect on the cable.
        case kWeaponHook:
            return {.flashColour = kElectricFlash,
                    .idleLoop = kHumSound,
                    .firingLoop = kWhirSound,
                    .projectileModel = kRocketModel,
                    .projectileLight = kFireLight,
                    .trail = CG_GrappleBeam,
                    .trailPuffRadius = 64,
                    .trailPuffTime = 2000};
        case kWeaponNailgun:
            return {.flashColour = kFireLight,
                    .fireSounds = {"sound/weapons/nailgun/wnalfire.wav"},
                    .projectileModel = "models/weaphits/nail.md3",
                    .trail = CG_NailSmokeTrail,
                    .trailPuffRadius = 16,
                    .trailPuffTime = 250,
                    .eject = CG_NailgunMuzzleSmoke};
        case kWeaponProxLauncher:
            return {.flashColour = kLauncherFlash,
                    .fireSounds = {"sound/weapons/proxmine/wstbfire.wav"},
                    .projectileModel = "models/weaphits/proxmine.md3",
                    .trail = CG_SmokeTrail,
                    .trailPuffRadius = 32,
                    .trailPuffTime = 700,
                    .explosionShader = "grenadeExplosion"};
        case kWeaponChaingun:
            return {.flashColour = kPowderFlash,
                    .fireSounds = {"sound/weapons/vulcan/vulcanf1b.wav", "sound/weapons/vulcan/vulcanf2b.wav",
                                   "sound/weapons/vulcan/vulcanf3b.wav", "sound/weapons/vulcan/vulcanf4b.wav"},
                    .firingLoop = "sound/weapons/vulcan/wvulfire.wav",
                    .windDown = "sound/weapons/vulcan/wvulwind.wav",
                    .eject = CG_EjectBulletCasing};
        // A weapon without a recipe still gets a white flash and a sound to fire with.
        default: return {.flashColour = Splat(1), .fireSounds = {kRocketFireSound}};
    }
}

/// Set when the level's items turn out to come without variant icons, to spare the search for the others'.
bool iconVariantsMissing;

// Here and in the two functions below a null path yields handle 0, which stands for nothing to
// draw or play, and the engine is not asked.
ModelHandle ModelIfNamed(const char* path) { return path ? CG_SysRegisterModel(path) : 0; }
SoundHandle SoundIfNamed(const char* path) { return path ? CG_SysRegisterSound(path) : 0; }
ShaderHandle ShaderIfNamed(const char* name) { return name ? CG_SysRegisterShader(name) : 0; }

// Looks for a shader named after the icon with "_df" added and returns 0 if there is none. Before
// the first frame, a single miss makes later calls return at once, so loading a level does not
// repeat a failing search for each item.
ShaderHandle IconVariant(const char* icon) {
    const bool beforeFirstFrame = cg.clientFrame == 0;
    // The shortcut holds only before the first frame. An item first loaded during play is always
    // searched for.
    if (!icon || (iconVariantsMissing && beforeFirstFrame)) return 0;
    const ShaderHandle variant = CG_SysRegisterShader(B_FormatTemp("%s_df", icon));
    // Before the first frame this is reached only while the flag is still false, so a miss that
    // has been noted stays noted. During play it resets the flag to false.
    iconVariantsMissing = !variant && beforeFirstFrame;
    return variant;
}

void LoadModels(WeaponInfo& info, int weapon) {
    const char* path = info.item->worldModels[kItemMainModel];
    // Builds the name of a companion model from the main one: a main model
    // "models/weapons2/shotgun/shotgun.md3" with "_hand.md3" gives
    // "models/weapons2/shotgun/shotgun_hand.md3". The stem is passed with its length because it is
    // only a part of the path and does not end in a null character.
    const auto part = [stem = B_WithoutExtension(path)](const char* ending) {
        return CG_SysRegisterModel(B_FormatTemp("%.*s%s", ZARN_VIEW_ARGS(stem), ending));
    };
    info.gunMesh = CG_SysRegisterModel(path);
    // Needs the mesh registered on the line above, since the bounds are read through its handle.
    info.gunCentre = CG_SysModelBounds(info.gunMesh).Center();
    info.flashMesh = part("_flash.md3");
    info.barrelMesh = part("_barrel.md3");
    info.handsMesh = part("_hand.md3");
    // Handle 0 means that the model could not be loaded. The hands are what CG_DrawViewWeapon
    // hands on for drawing, so each weapon needs some.
    if (!info.handsMesh) info.handsMesh = CG_SysRegisterModel(kFallbackHands);
    if (weapon == kWeaponHook) info.hookAmmoMesh = part("_ammo.md3");
    // Ammunition is matched by weapon number. A weapon with no ammunition item keeps an empty
    // mesh.
    if (const ItemRecord* ammunition = BG_FindItem(kItemAmmo, weapon)) {
        info.ammunitionMesh = ModelIfNamed(ammunition->worldModels[kItemMainModel]);
    }
}

// Copies the plain values and registers the paths. Every field that a recipe covers is written,
// also when the recipe leaves it empty.
void FollowRecipe(WeaponInfo& info, const WeaponRecipe& recipe) {
    info.flashLightColour = recipe.flashColour;
    // Runs over the slots of WeaponInfo, so a recipe must have at least as many as that array.
    for (size_t i = 0; i < info.fireSounds.size(); ++i) info.fireSounds[i] = SoundIfNamed(recipe.fireSounds[i]);
    info.idleLoopSound = SoundIfNamed(recipe.idleLoop);
    info.firingLoopSound = SoundIfNamed(recipe.firingLoop);
    info.windDownSound = SoundIfNamed(recipe.windDown);
    info.projectileMesh = ModelIfNamed(recipe.projectileModel);
    info.projectileSound = SoundIfNamed(recipe.projectileSound);
    info.projectileLightColour = recipe.projectileLight;
    // Plasma's bluish light gives a radius of 200, while nails name no light and get 0.
    info.projectileLightRadius = recipe.projectileLight == kVecZero ? 0 : kProjectileLightRadius;
    info.projectileTrailRoutine = recipe.trail;
    info.trailPuffRadius = recipe.trailPuffRadius;
    info.trailPuffTime = recipe.trailPuffTime;
    info.ejectRoutine = recipe.eject;
    info.explosionShader = ShaderIfNamed(recipe.explosionShader);
}

// Shader names count from 1, so index 0 gives "lightningBolt1".
ShaderHandle Bolt(size_t index) {
    return CG_SysRegisterShader(B_FormatTemp("lightningBolt%d", static_cast<int>(index + 1)));
}

// Registers the media that several weapons share. Lightning and the hook both set currentBolt, and
// the railgun and plasma both set railDisc, so each works whether or not the other has been
// loaded.
void LoadBeamMedia(int weapon) {
    if (weapon == kWeaponLightning || weapon == kWeaponHook) beamMedia.currentBolt = Bolt(0);
    // Plasma needs the disc for the sparks of CG_PlasmaStyleTrail.
    if (weapon == kWeaponRailgun || weapon == kWeaponPlasma) beamMedia.railDisc = CG_SysRegisterShader("railDisc");
    if (weapon == kWeaponRailgun) beamMedia.railCore = CG_SysRegisterShader("railCore");
    if (weapon != kWeaponLightning) return;
    for (size_t i = 0; i < beamMedia.bolts.size(); ++i) beamMedia.bolts[i] = Bolt(i);
    beamMedia.crackle = CG_SysRegisterModel("models/weaphits/crackle.md3");
    // The loop is bounded by the destination, so kLightningHitSounds must list at least that many
    // paths.
    for (size_t i = 0; i < beamMedia.lightningHitSounds.size(); ++i) {
        beamMedia.lightningHitSounds[i] = CG_SysRegisterSound(kLightningHitSounds[i]);
    }
}

}  // namespace

// Drops every handle and every registered flag together, so the next request loads from scratch.
// The note about missing icon variants goes too, because the next set of items may have them.
void CG_ClearWeaponMedia() {
    itemInfos = {};
    weaponInfos = {};
    beamMedia = {};
    iconVariantsMissing = false;
}

void CG_RegisterItemVisuals(int item) {
    // Unlike CG_LoadWeaponMedia, which ignores a bad number, this stops the game with an error.
    if (!B_InRange(item, itemTableCount)) {
        CG_Abort("CG_RegisterItemVisuals: itemNum %d out of range [0-%d]", item, itemTableCount - 1);
    }
    ItemInfo& info = itemInfos[item];
    if (info.registered) return;
    // Set before any loading. A weapon item calls CG_LoadWeaponMedia below, which calls back here
    // for the same item and must find it done.
    info.registered = true;

    const ItemRecord& record = ItemTable[item];
    info.models[kItemMainModel] = ModelIfNamed(record.worldModels[kItemMainModel]);
    info.icon = ShaderIfNamed(record.icon);
    const ShaderHandle variant = IconVariant(record.icon);
    // Falls back to the plain icon, so that a reader of iconVariant does not have to check for a
    // missing one.
    info.iconVariant = variant ? variant : info.icon;
    if (record.itemType == kItemWeapon) CG_LoadWeaponMedia(record.tag);
    // Depends on the order of the item types: all those from armour to holdables may have a second
    // model.
    if (record.itemType >= kItemArmor && record.itemType <= kItemHoldable) {
        info.models[kItemSecondModel] = ModelIfNamed(record.worldModels[kItemSecondModel]);
    }
}

void CG_LoadWeaponMedia(int weapon) {
    // A number that is not a weapon is passed over, and so is a weapon already loaded. The first
    // test also protects the index in the second.
    if (!IsWeapon(weapon) || weaponInfos[weapon].registered) return;
    WeaponInfo& info = weaponInfos[weapon];
    // Set first for the same reason as in CG_RegisterItemVisuals. Starting from the weapon, the
    // call below registers the item, which asks for this weapon again and returns here at once.
    info.registered = true;
    // Must be found before LoadModels runs, since the model paths are read through it.
    info.item = BG_FindItem(kItemWeapon, weapon);
    if (!info.item) CG_Abort("Couldn't find weapon %i", weapon);

    CG_RegisterItemVisuals(BG_ItemIndex(*info.item));
    // The weapon and its ammunition show the same icon, that of the weapon's item.
    info.gunIcon = info.ammunitionIcon = ShaderIfNamed(info.item->icon);
    LoadModels(info, weapon);
    FollowRecipe(info, RecipeOf(weapon));
    LoadBeamMedia(weapon);
}

// The reference points into the shared table, so it outlives the call, but CG_ClearWeaponMedia
// blanks what it refers to. A number that is not a weapon loads nothing and gets the entry of
// kWeaponNone, so the table is not read out of range.
const WeaponInfo& CG_WeaponInfo(int weapon) {
    CG_LoadWeaponMedia(weapon);
    return weaponInfos[IsWeapon(weapon) ? weapon : kWeaponNone];
}
