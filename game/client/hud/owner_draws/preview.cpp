/*
 * Draws the leading scorer's player model inside a HUD rectangle, as a small 3D scene of its own.
 * CG_DrawPreviewItem picks the angles, weapon and torso pose, and CG_DrawPlayerPreview turns the
 * rectangle into a view and places the model in front of it. The parts form a chain of tags, legs
 * to torso, then torso to head and gun, so each parent must be placed before what hangs from it.
 * The scene is cleared first and rendered last, after the parts and lights are in.
 */
#include <cmath>

#include "base/math/axis.h"
#include "base/math/scalar.h"
#include "game/client/entities/entities.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

constexpr Vec3 kPlayerAngles = {5, 210, 0};
constexpr Vec3 kWinnerAngles = {5, 160, 0};
constexpr float kModelDistance = 32;
constexpr float kScaleShare = 0.85f;
constexpr float kBodyHalfHeight = 24;
constexpr float kCameraBack = 1.1f;
constexpr float kLightIntensity = 500;
constexpr ByteColor kPreviewShade = {0, 128, 0, 255};

struct Preview {
    Vec3 angles;
    int weapon;
    int torsoAnimation;
};

refEntity CG_DrawPreviewEntity(ModelHandle model, SkinHandle skin, Vec3 origin) {
    refEntity entity = {};
    entity.model = model;
    entity.customSkin = skin;
    // The parts start out with one shared lighting origin, so that the body is lit as a whole and
    // not piece by piece.
    entity.renderfx = kRenderNoShadow | kRenderLightingOrigin;
    entity.origin = entity.oldOrigin = entity.lightingOrigin = origin;
    entity.axis = kIdentityAxis;
    return entity;
}

bool HasBarrel(int weapon) { return weapon == kWeaponGauntlet || weapon == kWeaponMachineGun || weapon == kWeaponVoz; }

void AddWeapon(const refEntity& torso, const ClientInfo& client, int weapon, Vec3 origin) {
    if (!IsWeapon(weapon)) return;
    // The media must be loaded before the meshes are read from weaponInfos. A weapon without a gun
    // mesh adds nothing, since the barrel and the ammo hang from the gun.
    CG_LoadWeaponMedia(weapon);
    const WeaponInfo& looks = weaponInfos[weapon];
    if (!looks.gunMesh) return;
    refEntity gun = CG_DrawPreviewEntity(looks.gunMesh, 0, origin);
    CG_AttachToTag(gun, torso, client.torsoModelHandle, "tag_weapon");
    CG_SysAddEntity(gun);
    if (HasBarrel(weapon) && looks.barrelMesh) {
        refEntity barrel = CG_DrawPreviewEntity(looks.barrelMesh, 0, origin);
        CG_AttachToTag(barrel, gun, looks.gunMesh, "tag_barrel");
        CG_SysAddEntity(barrel);
    }
    if (weapon == kWeaponHook && looks.hookAmmoMesh) {
        refEntity ammo = CG_DrawPreviewEntity(looks.hookAmmoMesh, 0, origin);
        CG_AttachToTag(ammo, gun, looks.gunMesh, "tag_ammo");
        CG_SysAddEntity(ammo);
    }
}

void CG_DrawPlayerPreview(float x, float y, float w, float h, const Preview& preview) {
    if (cg.scores.rows.empty() || !B_InRange(preview.torsoAnimation, kAnimationCount)) return;
    const ClientInfo* client = CG_ValidClient(cg.scores.rows[0].client);
    // All three body meshes are required, so a model that is only partly loaded is not drawn at
    // all.
    if (!client || !client->legsModelHandle || !client->torsoModelHandle || !client->headModelHandle) return;
    CG_VirtualToScreen(x, y, w, h);
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones.
    if (!(w > 0 && h > 0)) return;

    SceneDef scene = {};
    scene.x = static_cast<int>(x);
    scene.y = static_cast<int>(y);
    scene.width = static_cast<int>(w);
    scene.height = static_cast<int>(h);
    // The field of view grows with the width in screen pixels: 640 gives 90 degrees and 320 gives
    // 45. The vertical angle follows from the same focal length, so a square of 320 by 320 gets 45
    // both ways and the model is not stretched.
    scene.fovX = std::trunc(w * 90 / 640);
    scene.fovY = static_cast<float>(std::atan2(h, w / std::tan(scene.fovX / 360 * kPiDouble)) * 360 / kPiDouble);
    scene.viewAxis = kIdentityAxis;
    scene.time = cg.time;
    scene.flags = RDF_NOWORLDMODEL;

    // A scale of 0 counts as unset and takes the plain distance, which also avoids dividing by it.
    // A scale of 1 gives 32 / 0.85, about 37.6; at 45 degrees the model then stands about 164
    // units ahead and 6.8 below the line of sight.
    const float distance =
        client->modelScale != 0 ? kModelDistance / (client->modelScale * kScaleShare) : kModelDistance;
    const float halfFov = scene.fovX / 2 * kPi / 180;
    const Vec3 origin = {(distance + kBodyHalfHeight) * kCameraBack / std::tan(halfFov), 0,
                         (distance - kBodyHalfHeight) * -0.5f};

    CG_SysClearScene();
    refEntity legs = CG_DrawPreviewEntity(client->legsModelHandle, client->legsSkinHandle, origin);
    legs.axis = B_AxisFromAngles(preview.angles);
    legs.shaderColor = kPreviewShade;
    CG_SysAddEntity(legs);

    refEntity torso = CG_DrawPreviewEntity(client->torsoModelHandle, client->torsoSkinHandle, origin);
    // Frame and old frame are equal, so the torso holds the first frame of its animation without
    // blending.
    torso.frame = torso.oldFrame = client->animations[preview.torsoAnimation].firstFrame;
    torso.shaderColor = kPreviewShade;
    CG_AttachToTag(torso, legs, client->legsModelHandle, "tag_torso");
    CG_SysAddEntity(torso);

    refEntity headEntity = CG_DrawPreviewEntity(client->headModelHandle, client->headSkinHandle, origin);
    headEntity.shaderColor = kPreviewShade;
    CG_AttachToTag(headEntity, torso, client->torsoModelHandle, "tag_head");
    CG_SysAddEntity(headEntity);

    AddWeapon(torso, *client, preview.weapon, origin);
    CG_SysAddLight({origin.x - 100, 100, origin.z + 100}, kLightIntensity, {1, 1, 1});
    CG_SysAddLight({origin.x - 200, 0, origin.z}, kLightIntensity, {1, 0, 0});
    CG_SysRenderView(&scene);
}

}  // namespace

void CG_DrawPreviewItem(const OwnerDrawCall& call) {
    Preview preview;
    if (call.ownerDraw == kOwnerDrawWinnerPreview) {
        const int weapon = cg.scores.rows.empty() ? kWeaponNone : cg.scores.rows[0].bestWeapon;
        // A winner with no weapon or the gauntlet takes the gauntlet pose.
        const bool unarmed = weapon == kWeaponNone || weapon == kWeaponGauntlet;
        preview = {kWinnerAngles, weapon, unarmed ? kTorsoAttackGauntlet : kTorsoAttack};
    } else {
        // The snapshot is read only when loadouts are on and it exists; otherwise the locally
        // selected weapon is shown.
        const int weapon = cg_loadout.integer && cg.snap ? cg.snap->player.weaponPrimary : cg.selectedWeapon;
        preview = {kPlayerAngles, weapon, kTorsoAttack};
    }
    CG_DrawPlayerPreview(call.rect.x, call.rect.y, call.rect.w, call.rect.h, preview);
}
