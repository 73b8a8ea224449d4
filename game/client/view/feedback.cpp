/*
 * Turns the state of the viewed player into kicks, tints and warning sounds. CG_ReactToDamage
 * records a hit in cg.damage, and CG_AddDamageSprite draws from that record in later frames until
 * it has faded. The ammunition and powerup warnings compare the present with what was last seen,
 * so that they sound on a change and not in every frame. Apart from CG_ConnectionInterrupted and
 * CG_LowAmmoFraction, the functions called from outside rely on a snapshot or on a hit already
 * recorded.
 */
#include "game/client/view/feedback.h"

#include <algorithm>

#include "base/math/angles.h"
#include "game/client/effects/gibs.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/items/items.h"

namespace {

/// Below this health a hit kicks with its whole damage.
constexpr int kFrailHealth = 40;
constexpr float kLeastKick = 5;
constexpr float kMaxKick = 10;

void AimDamageFeedback(int yawByte, int pitchByte, float kick) {
    constexpr float kDegreesPerStep = 360.0f / 255;
    constexpr float kLeastDepth = 0.1f;
    const Vec3 angles = {static_cast<float>(pitchByte) * kDegreesPerStep, static_cast<float>(yawByte) * kDegreesPerStep,
                         0};
    // Only both bytes together mean a hit from nowhere, which is then treated as coming from
    // straight ahead.
    const bool directed = yawByte != kDamageWithoutDirection || pitchByte != kDamageWithoutDirection;
    // In the view's own frame: ahead, to the left and up.
    const Vec3 source = directed ? B_VecRotate(-B_AnglesToForward(angles), cg.scene.viewAxis) : Vec3{1, 0, 0};
    // A hit from straight ahead only pitches the view, by -kick; one from the left, with source
    // (0, 1, 0), only rolls it, by kick.
    cg.damage.kickPitch = -kick * source.x;
    cg.damage.kickRoll = kick * source.y;
    // The least depth prevents a division by zero and pushes hits from the side or behind to the
    // edge. A source of (-0.8, 0.6, 0) gives -0.6 / 0.1 = -6, clamped to -1, the left edge.
    cg.damage.x = B_ClampFloat(-1, 1, -source.y / std::max(source.x, kLeastDepth));
    cg.damage.y = B_ClampFloat(-1, 1, source.z / std::max(Length(Horizontal(source)), kLeastDepth));
}

uint32_t WithAlpha(const ModuleCvarHandle& colour, const ModuleCvarHandle& alpha) {
    constexpr uint32_t kAlphaBits = 0xFF;
    // The lowest byte of a packed colour is its alpha: 0x11223344 with the alpha of 0xAABBCC80
    // gives 0x11223380.
    return (CG_PackedColour(colour) & ~kAlphaBits) | (CG_PackedColour(alpha) & kAlphaBits);
}

void ChooseDamageColour() {
    if (!cg_screenDamage.integer) return;
    const int attacker = cg.predicted.persistant[kPersistLastAttacker];
    // The attacker's number comes from the server and is checked before it indexes cgs.clients.
    const bool byTeam = CG_IsTeamGame() && IsClientNumber(attacker) &&
                        cgs.clients[attacker].team == cgs.clients[CG_ViewedClient()].team;
    if (byTeam && !cg_screenDamage_Team.integer) return;
    if (attacker == CG_ViewedClient()) {
        if (cg_screenDamage_Self.integer) cg.damage.colour = CG_PackedColour(cg_screenDamage_Self);
    } else {
        cg.damage.colour = byTeam ? WithAlpha(cg_screenDamage_Team, cg_screenDamageAlpha_Team)
                                  : WithAlpha(cg_screenDamage, cg_screenDamageAlpha);
    }
}

AmmoWarning WarningFor(const playerState& player) {
    // Must precede the two lookups below, which use the weapon as an index.
    if (!IsWeapon(player.weapon)) return AmmoWarning::kNone;
    const int ammo = player.ammo[player.weapon];
    const int full = MaxAmmoTable[player.weapon];
    // Negative ammunition and a weapon without a full load never warn. With a full load of 200 and
    // a fraction of 0.2, 40 rounds give no warning, 39 are low and 0 is empty.
    if (ammo < 0 || full <= 0 || static_cast<float>(ammo) >= CG_LowAmmoFraction() * static_cast<float>(full)) {
        return AmmoWarning::kNone;
    }
    return ammo == 0 ? AmmoWarning::kEmpty : AmmoWarning::kLow;
}

SoundHandle SoundOf(AmmoWarning warning) {
    enum { kLowAmmoSilent, kLowAmmoOwnSound, kLowAmmoAsEmpty };
    if (warning == AmmoWarning::kNone) return 0;
    // An empty weapon has its sound whatever the setting; the setting decides only between
    // silence, an own sound and the empty sound for low ammunition.
    if (warning == AmmoWarning::kEmpty || cg_lowAmmoWarningSound.integer == kLowAmmoAsEmpty)
        return cgs.media.noAmmoSound;
    return cg_lowAmmoWarningSound.integer == kLowAmmoOwnSound ? cgs.media.lowAmmoSound : 0;
}

}  // namespace

void CG_ReactToDamage(int yawByte, int pitchByte, int damage) {
    const playerState& player = cg.snap->player;
    const int attacker = player.persistant[kPersistLastAttacker];
    // Hits by oneself do not count, nor do those by the world, since a number that is no client's
    // has an empty configstring.
    if (attacker != player.clientNum && CG_PlayerConfigString(attacker)[0]) cg.attackerTime = cg.time;

    // At 100 health the scale is 0.4, so 20 damage kicks with 8, while 5 damage comes to 2 and is
    // raised to 5. Taking at least 40 for the health also keeps zero and negative values out of
    // the division.
    const float scale = static_cast<float>(kFrailHealth) / std::max(player.stats[kStatHealth], kFrailHealth);
    cg.damage.value = B_ClampFloat(kLeastKick, kMaxKick, static_cast<float>(damage) * scale);
    cg.damage.time = cg.snap->serverTime;
    AimDamageFeedback(yawByte, pitchByte, cg.damage.value);
    ChooseDamageColour();
}

void CG_AddDamageSprite() {
    constexpr int kDuration = 500;
    constexpr float kDistance = 8;
    const int elapsed = cg.time - cg.damage.time;
    // A recorded hit has a value of at least 5, so 0 means that there has been none since the
    // state was cleared.
    if (cg.thirdPerson || cg.damage.value == 0 || elapsed <= 0 || elapsed >= kDuration) return;
    if (cgs.glConfig.hardwareKind == kHardwareSmallTextures) return;

    refEntity sprite = {.reType = kRefSprite, .renderfx = kRenderOwnViewOnly};
    sprite.origin = cg.scene.viewOrigin + B_VecFromLocal({1, -cg.damage.x, cg.damage.y}, cg.scene.viewAxis) * kDistance;
    sprite.radius = 2 * cg.damage.value;
    sprite.customShader = CG_AddonViewBlood() ? CG_AddonViewBlood() : cgs.media.viewDamageBlend;
    sprite.shaderColor = ByteColor::FromPacked(cg.damage.colour);
    // Fades evenly to nothing: an alpha of 200 is 100 after 250 ms.
    sprite.shaderColor.a = static_cast<uint8_t>(sprite.shaderColor.a * (kDuration - elapsed) / kDuration);
    CG_SysAddEntity(sprite);
}

float CG_LowAmmoFraction() {
    constexpr float kLeastFraction = 0.01f;
    constexpr float kDefaultFraction = 0.2f;
    const float fraction = cg_lowAmmoWarningPercentile.value;
    return B_IsFinite(fraction) ? B_ClampFloat(kLeastFraction, 1, fraction) : kDefaultFraction;
}

void CG_UpdateAmmoWarning() {
    const AmmoWarning warning = WarningFor(cg.snap->player);
    // Acts only on a change. Going back to no warning is stored too, which lets the next shortage
    // sound again.
    if (warning == cg.ammoWarning) return;
    cg.ammoWarning = warning;
    if (const SoundHandle sound = SoundOf(warning)) CG_SysStartLocalSound(sound, kChannelInterface);
}

void CG_WarnOfEndingPowerups() {
    constexpr int kWarningTime = 5000;
    for (const int endTime : cg.snap->player.powerups) {
        const int left = endTime - cg.time;
        // Ticks when the whole seconds left differ from those of the previous frame. For an end at
        // 10000, going from 7990 to 8010 takes them from 2 to 1, and the sound plays.
        if (left <= 0 || left >= kWarningTime || left / 1000 == (endTime - cg.oldTime) / 1000) continue;
        CG_SysStartSound(nullptr, CG_ViewedClient(), kChannelItem, cgs.media.wearOffSound);
    }
}

bool CG_ConnectionInterrupted() {
    constexpr int kSettlingTime = 3000;
    // The subtraction is done in 64 bits so that distant times cannot overflow. For the first
    // three seconds of a level no interruption is reported.
    if (!cg.snap || int64_t{cg.time} - cgs.levelStartTime < kSettlingTime) return false;
    usercmd oldest{};
    if (!CG_SysFetchUserCmd(CG_SysLatestCommandNumber() - (kUserCommandBackup - 1), oldest)) return false;
    // If even the oldest command held is newer than the last one the server ran, none has been
    // acknowledged. One stamped later than the present frame does not count.
    return oldest.serverTime > cg.snap->player.commandTime && oldest.serverTime <= cg.time;
}
