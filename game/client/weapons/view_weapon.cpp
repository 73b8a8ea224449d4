// The weapon as its holder sees it.

#include "abi/client/client_state.h"
#include "base/math/angles.h"
#include "base/math/trig.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/motion.h"
#include "game/client/hud/text.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/beams.h"
#include "game/client/weapons/weapons.h"

namespace {

/// Degrees for each unit a second.
constexpr Vec3 kBobSway = {0.005f, 0.01f, 0.005f};
// Degrees for each unit of speed, with kIdleSwaySpeed added to the speed so that a standing
// player's weapon still moves.
constexpr float kIdleSway = 0.01f;
constexpr float kIdleSwaySpeed = 40;
/// A whole number of sways, in ms.
constexpr int kIdlePeriod = 5730265;

constexpr int kLandingDipTime = 150, kLandingReturnTime = 300;
constexpr float kLandingShare = 0.25f;
constexpr float kHiddenMuzzleDrop = 8;

/// The frames of the hands that go with a torso's animation.
struct HandFrames {
    PlayerAnimation torso;
    int first, count;
};

/// Lowering runs on into the frames of raising.
constexpr HandFrames kHandFrames[] = {{kTorsoDrop, 6, 9}, {kTorsoAttack, 1, 6}, {kTorsoAttackGauntlet, 1, 6}};

// Turns a torso frame into the matching frame of the hands by its offset within the animation. If
// the drop animation starts at frame 100, torso frame 103 has offset 3 and gives 6 + 3 = 9. A
// frame outside all the listed animations gives 0.
int CG_TorsoToWeaponFrame(const ClientInfo& client, int torsoFrame) {
    for (const HandFrames& hands : kHandFrames) {
        const int offset = torsoFrame - client.animations[hands.torso].firstFrame;
        if (B_InRange(offset, hands.count)) return hands.first + offset;
    }
    return 0;
}

/// 0 to 1 and back.
float LandingDip() {
    const int elapsed = cg.time - cg.landing.time;
    // Also rejects a landing time that lies ahead of cg.time.
    if (!B_InRange(elapsed, kLandingDipTime + kLandingReturnTime)) return 0;
    // At 75 ms this gives 0.5 on the way down; at 300 ms the line below gives 1 - 150 / 300, which
    // is 0.5 again on the way back.
    if (elapsed < kLandingDipTime) return static_cast<float>(elapsed) / kLandingDipTime;
    return 1 - static_cast<float>(elapsed - kLandingDipTime) / kLandingReturnTime;
}

Placement CG_ViewWeaponPosition() {
    // At a speed of 320 and a bob fraction of 0.5 the stride is 160, which turns the weapon by
    // 0.8, 1.6 and 0.8 degrees. The last two change sign with every other bob.
    const float stride = cg.horizontalSpeed * cg.bobFraction;
    const float side = cg.oddBobCycle ? -stride : stride;
    // The remainder keeps the sine's argument small however long the clock has run. The period is
    // 912 full turns of the sine, so nothing jumps when it wraps. The sway reaches 0.4 degrees at
    // rest and 3.6 at a speed of 320.
    const float breath = B_Sin(cg.time % kIdlePeriod * 0.001) * (cg.horizontalSpeed + kIdleSwaySpeed) * kIdleSway;
    return {cg.scene.viewOrigin + kVecUp * (cg.landing.change * kLandingShare * LandingDip()),
            cg.viewAngles + Multiply({stride, side, side}, kBobSway) + Splat(breath)};
}

refEntity Hands(const playerState& player) {
    Vec3 offset = {cg_gunX.value, cg_gunY.value, cg_gunZ.value};
    // A positive drop lowers the weapon. Otherwise it is taken from the forward offset, so a
    // negative one pushes the weapon away from the eye.
    const float drop = CG_WideViewDrop(cg_fov.value);
    (drop > 0 ? offset.z : offset.x) -= drop;

    const Placement at = CG_ViewWeaponPosition();
    refEntity hands = CG_ModelAt(CG_WeaponInfo(player.weapon).handsMesh,
                                 at.origin + B_VecFromLocal(offset, cg.scene.viewAxis), B_AxisFromAngles(at.angles));
    hands.renderfx = kRenderMinimumLight | kRenderOwnViewOnly | kRenderDepthHack;
    // Holds the hands on one chosen frame. The old frame and the blend are left alone, so no
    // animation runs.
    if (cg_gun_frame.integer) {
        hands.frame = cg_gun_frame.integer;
        return hands;
    }
    const ClientInfo& client = cgs.clients[player.clientNum];
    const LerpFrame& torso = cg.predictedEntity.pose.torso;
    // Both frames go through the same table and the torso's blend is reused, which keeps the hands
    // in step with the body.
    hands.frame = CG_TorsoToWeaponFrame(client, torso.frame);
    hands.oldFrame = CG_TorsoToWeaponFrame(client, torso.previousFrame);
    hands.backLerp = torso.backFraction;
    return hands;
}

// Without a gun model the muzzle is set by hand, just below the eye. The hook gets through even
// when not firing, because CG_GrappleBeam reads this muzzlePoint for as long as the cable is
// drawn.
void ShootFromHiddenWeapon(const playerState& player) {
    if (!(player.eFlags & kEntityFiring) && player.weapon != kWeaponHook) return;
    const Vec3 muzzle = cg.scene.viewOrigin - cg.scene.viewAxis[kAxisUp] * kHiddenMuzzleDrop;
    clientEntities[player.clientNum].pose.muzzlePoint = muzzle;
    CG_DrawLightningBeam(cg.predictedEntity, muzzle);
}

}  // namespace

void CG_DrawViewWeapon(const playerState& player) {
    if (player.persistant[kPersistTeam] == kTeamSpectator || player.pm_type == kPlayerIntermission) return;
    if (cg.thirdPerson) return;
    // Comes after the tests above, so spectators, intermission and third person get no substitute
    // muzzle either.
    if (!cg_drawGun.integer) return ShootFromHiddenWeapon(player);
    if (!cg.testGun) CG_DrawPlayerWeapon(Hands(player), &player, cg.predictedEntity);
}

void CG_CheckAmmoWarning() {
    if (!cg_drawAmmoWarning.integer || cg.ammoWarning == AmmoWarning::kNone) return;
    const char* text = cg.ammoWarning == AmmoWarning::kEmpty ? "OUT OF AMMO" : "LOW AMMO WARNING";
    // A setting of 1 gives the large text, and any other value except 0 the small.
    const bool large = cg_drawAmmoWarning.integer == 1;
    const float scale = large ? 0.35f : 0.24f;
    CG_SelectHudFont(kHudFontNormal);
    // Half the measured width to the left of the centre. The font is selected before the text is
    // measured.
    const float x = kVirtualScreenCentreX - static_cast<float>(CG_WidthOfText(text, scale)) / 2;
    CG_DrawStyledText(x, large ? 55 : 52, scale, kColorWhite, text, kHudTextDeepShadow);
}
