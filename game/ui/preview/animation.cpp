/*
 * Runs the animation of a player model in a menu. A model is set first, which resets the record,
 * and then a pose; the first pose is taken at once, while later ones may wait until a jump, an
 * attack, a gesture or a weapon change has finished. UI_PreviewAnimate then moves everything on:
 * timers decide which animation follows, and the frame code picks two frames and the blend between
 * them. Legs and torso go through the same steps separately, but share the record's clock.
 */
#include <algorithm>
#include <utility>

#include "abi/common/error.h"
#include "base/math/trig.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/preview/motion.h"

namespace {

constexpr int kJumpMsec = 1000;
constexpr float kJumpHeight = 56;
constexpr int kLandMsec = 130;
constexpr int kGestureMsec = 2300;
constexpr int kAttackMsec = 500;
constexpr int kMuzzleFlashMsec = 20;
/// For lowering the old weapon, and again for raising the new one.
constexpr int kWeaponChangeMsec = 300;
constexpr int kWeaponDelayMsec = 250;
/// A frame that is due later than this is the result of a clock that has jumped.
constexpr int kLongestFrameMsec = 200;

// 0 means that the animation has no set end and runs until another replaces it. SequenceTorso
// relies on this to tell which ones must be followed by something.
int DurationOf(int animation) {
    switch (animation) {
        case kLegsJump: return kJumpMsec;
        case kLegsLand: return kLandMsec;
        case kTorsoGesture: return kGestureMsec;
        case kTorsoAttack:
        case kTorsoAttackGauntlet: return kAttackMsec;
        case kTorsoDrop:
        case kTorsoRaise: return kWeaponChangeMsec;
        default: return 0;
    }
}

// The stored value is not the bare animation number, so comparisons with the named animations go
// through Number().
void Start(AnimationState& part, int animation) {
    part.animation = StartedAnimation(part.animation, animation);
    part.timer = DurationOf(animation);
}

void StartAtOnce(AnimationState& part, int animation) {
    part.pending = 0;
    Start(part, animation);
}

// A pending value of 0 means that nothing waits.
void StartPending(AnimationState& part, int otherwise) { StartAtOnce(part, part.pending ? part.pending : otherwise); }

void UI_PreviewSetWeapon(PlayerPreviewRecord& record, int weapon) {
    record.currentWeapon = weapon;
    record.shown = UI_PreviewLoadWeapon(weapon);
}

// With all weapon fields in agreement, SequenceTorso finds no difference and plays no lowering and
// raising.
void TakeWeaponAtOnce(PlayerPreviewRecord& record, int weapon) {
    record.targetWeapon = record.lastWeapon = weapon;
    record.pendingWeapon = kKeepWeapon;
    UI_PreviewSetWeapon(record, weapon);
}

void TakePoseAtOnce(PlayerPreviewRecord& record, int legs, int torso) {
    record.jumpHeight = 0;
    StartAtOnce(record.legs, legs);
    StartAtOnce(record.torso, torso);
}

void PoseLegs(PlayerPreviewRecord& record, int animation) {
    const int current = record.legs.Number();
    // A jump and its landing are played to the end, and the new pose waits for them. Only another
    // jump is not held back, and it starts afresh if the legs are already landing.
    if (animation != kLegsJump && (current == kLegsJump || current == kLegsLand)) {
        record.legs.pending = animation;
    } else if (animation != current) {
        record.jumpHeight = 0;
        StartAtOnce(record.legs, animation);
    }
}

void PoseTorso(PlayerPreviewRecord& record, int animation) {
    // Callers may ask for either form of standing or attacking; the weapon in hand decides which
    // one is played.
    const bool barehanded = record.lastWeapon == kWeaponNone || record.lastWeapon == kWeaponGauntlet;
    if (animation == kTorsoStand || animation == kTorsoStandGauntlet) {
        animation = barehanded ? kTorsoStandGauntlet : kTorsoStand;
    } else if (animation == kTorsoAttack || animation == kTorsoAttackGauntlet) {
        animation = barehanded ? kTorsoAttackGauntlet : kTorsoAttack;
        record.muzzleFlashEnd = record.clock + kMuzzleFlashMsec;
    }

    const int current = record.torso.Number();
    const bool changesWeapon =
        record.lastWeapon != record.currentWeapon || current == kTorsoDrop || current == kTorsoRaise;
    if (!changesWeapon && animation == current) return;
    // The pose waits while the weapon changes or a gesture or armed attack is under way. Later
    // requests overwrite it, so only the newest is kept.
    if (changesWeapon || current == kTorsoGesture || current == kTorsoAttack) {
        record.torso.pending = animation;
    } else {
        StartAtOnce(record.torso, animation);
    }
}

void SwitchWeaponWhenDue(PlayerPreviewRecord& record) {
    if (record.pendingWeapon == kKeepWeapon || record.clock <= record.weaponSwitchTime) return;
    // Only the target changes here. The weapon that is seen stays until SequenceTorso has lowered
    // it.
    record.targetWeapon = record.lastWeapon = std::exchange(record.pendingWeapon, kKeepWeapon);
    if (record.targetWeapon == record.currentWeapon) return;
    UI_SysStartLocalSound(UI_SysRegisterSound("sound/weapons/change.wav", false), kChannelOwner);
}

void SequenceLegs(PlayerPreviewRecord& record, int msec) {
    AnimationState& legs = record.legs;
    legs.timer = std::max(legs.timer - msec, 0);
    if (legs.Number() == kLegsJump) {
        // The height follows a sine of the time since the jump began, and is set to exactly 0 when
        // the timer runs out, so that the landing starts on the ground.
        record.jumpHeight = legs.timer > 0 ? kJumpHeight * B_Sin(kPiDouble * (kJumpMsec - legs.timer) / kJumpMsec) : 0;
        if (legs.timer == 0) Start(legs, kLegsLand);
    } else if (legs.Number() == kLegsLand && legs.timer == 0) {
        StartPending(legs, kLegsIdle);
    }
}

void SequenceTorso(PlayerPreviewRecord& record, int msec) {
    AnimationState& torso = record.torso;
    torso.timer = std::max(torso.timer - msec, 0);
    // A new target interrupts whatever the torso is doing, even if its timer is still running.
    if (record.targetWeapon != record.currentWeapon && torso.Number() != kTorsoDrop) return Start(torso, kTorsoDrop);
    if (torso.timer > 0) return;
    if (torso.Number() == kTorsoDrop) {
        // The model is exchanged between lowering and raising, 300 ms into the change. After
        // another 300 ms the raising ends and the pending pose starts.
        UI_PreviewSetWeapon(record, record.targetWeapon);
        Start(torso, kTorsoRaise);
    } else if (DurationOf(torso.Number()) > 0) {
        StartPending(torso, kTorsoStand);
    }
}

void TakeNextFrame(AnimationState& part, const AnimationRecord& frames, int now) {
    part.oldFrame = part.frame;
    part.oldFrameTime = part.frameTime;
    part.frameTime = now < part.shownSince ? part.shownSince : part.oldFrameTime + frames.frameMsec;
    int index = std::max(part.frameTime - part.shownSince, 0) / frames.frameMsec;
    // Past the end, only the last loopFrames frames repeat. With 10 frames of which 4 loop, index
    // 10 becomes 6 and index 13 becomes 9. Without a loop the last frame is held.
    if (index >= frames.frameCount && frames.loopFrames > 0) {
        index = (index - frames.frameCount) % frames.loopFrames + frames.frameCount - frames.loopFrames;
    } else if (index >= frames.frameCount) {
        index = frames.frameCount - 1;
        part.frameTime = now;
    }
    part.frame = frames.firstFrame + index;
    part.frameTime = std::max(part.frameTime, now);
}

void UI_PreviewRunFrames(const PlayerPreviewRecord& record, AnimationState& part, int animation) {
    // The number is an index into the model's animations, so it is checked before use.
    if (!B_InRange(AnimationNumber(animation), kAnimationsInFile)) {
        UI_ModuleError(kErrorDrop, "Bad animation number: %i", AnimationNumber(animation));
    }
    const AnimationRecord& frames = record.model.animations[AnimationNumber(animation)];
    if (animation != part.shownAnimation) {
        part.shownAnimation = animation;
        // The new animation begins one frame after the frame now being approached, so the old
        // movement blends into it.
        part.shownSince = part.frameTime + frames.frameMsec;
    }

    const int now = record.clock;
    if (now >= part.frameTime) TakeNextFrame(part, frames, now);
    if (part.frameTime > now + kLongestFrameMsec) part.frameTime = now;
    part.oldFrameTime = std::min(part.oldFrameTime, now);
    const int span = part.frameTime - part.oldFrameTime;
    // This is the share of the old frame: with frames at 1000 and 1050 and the clock at 1010, it
    // is 1 - 10 / 50 = 0.8. Two frames at the same time would divide by zero, so the new one is
    // then shown alone.
    part.backLerp = span == 0 ? 0 : 1 - static_cast<float>(now - part.oldFrameTime) / static_cast<float>(span);
}

}  // namespace

void UI_PreviewSetModel(PlayerPreviewRecord& record, std::string_view model, std::string_view headModel) {
    // Everything is forgotten, including the pose and colours, so those must be set again after
    // the model.
    record = {};
    record.loaded = UI_PreviewLoadModels(record.model, model, headModel);
    TakeWeaponAtOnce(record, kWeaponMachineGun);
}

void UI_PreviewSetPose(PlayerPreviewRecord& record, const PreviewPose& pose) {
    record.pose = pose;
    // The first pose after a reset has nothing to blend from, so animations, yaw and weapon are
    // set directly.
    if (!std::exchange(record.posed, true)) {
        TakePoseAtOnce(record, pose.legs, pose.torso);
        record.legs.yaw = record.torso.yaw = {pose.viewAngles.y, false};
        if (pose.weapon != kKeepWeapon) TakeWeaponAtOnce(record, pose.weapon);
        return;
    }

    if (pose.weapon != kWeaponNone) {
        record.pendingWeapon = pose.weapon;
        record.weaponSwitchTime = record.clock + kWeaponDelayMsec;
    }
    record.targetWeapon = record.lastWeapon;
    // Death in either part applies to both and skips the waiting rules. The weapon vanishes at
    // once, but lastWeapon is kept, so a later pose makes it the target again.
    if (pose.legs == kAnimDeath1 || pose.torso == kAnimDeath1) {
        record.targetWeapon = kWeaponNone;
        UI_PreviewSetWeapon(record, kWeaponNone);
        return TakePoseAtOnce(record, kAnimDeath1, kAnimDeath1);
    }
    PoseLegs(record, pose.legs);
    PoseTorso(record, pose.torso);
}

// The weapon is switched first so that its lowering can start in this same call. Timers run down
// by msec, while frames and the weapon switch go by record.clock, which is not advanced here.
void UI_PreviewAnimate(PlayerPreviewRecord& record, int msec) {
    SwitchWeaponWhenDue(record);
    SequenceLegs(record, msec);
    // Idle legs that are swinging round show the turning animation. Only the frames change; the
    // legs' own state stays idle.
    const bool turnsInPlace = record.legs.yaw.swinging && record.legs.Number() == kLegsIdle;
    UI_PreviewRunFrames(record, record.legs, turnsInPlace ? kLegsTurn : record.legs.animation);
    SequenceTorso(record, msec);
    UI_PreviewRunFrames(record, record.torso, record.torso.animation);
}
