#pragma once

#include <optional>

#include "game/menu/records.h"
#include "game/ui/preview/player_model.h"

// An animated player in a rectangle of a menu. Times are milliseconds of the preview's own clock.

/// An angle that lags behind its goal until the two are far enough apart.
struct SwingingAngle {
    float degrees;
    bool swinging;
};

/// Of the legs or of the torso.
struct AnimationState {
    int animation;  ///< With kAnimationToggle.
    int pending;    ///< To follow it, or 0.
    int timer;      ///< Until it is over.

    int shownAnimation = -1;  ///< The one that the frames below are from.
    int shownSince;
    int oldFrame, oldFrameTime;
    int frame, frameTime;
    float backLerp;
    SwingingAngle yaw, pitch;

    int Number() const { return AnimationNumber(animation); }
};

/// In place of a weapon: the player keeps the one they have.
constexpr int kKeepWeapon = -1;

struct PreviewPose {
    int legs, torso;  ///< PlayerAnimation numbers.
    Vec3 viewAngles, moveAngles;
    int weapon;
    bool chat;  ///< Shows a speech balloon.
};

struct PreviewColours {
    ByteColor legs, torso, head;
};

struct PlayerPreviewRecord {
    PreviewModel model;
    bool loaded;
    bool posed;  ///< The first pose is taken at once; later ones are animated into.
    std::optional<PreviewColours> colours;
    int clock;

    PreviewPose pose;
    AnimationState legs, torso;
    float jumpHeight;

    PreviewWeapon shown;
    int currentWeapon;  ///< In the hands.
    int targetWeapon;   ///< To be in the hands; none while dead.
    int lastWeapon;     ///< The last one chosen.
    int pendingWeapon = kKeepWeapon;
    int weaponSwitchTime;
    int muzzleFlashEnd = -1;
    bool barrelSpinning;
    float barrelAngle;  ///< At `barrelTime`.
    int barrelTime;

    bool IsAttacking() const { return torso.Number() == kTorsoAttack || torso.Number() == kTorsoAttackGauntlet; }
};

void UI_PreviewSetModel(PlayerPreviewRecord& record, std::string_view model, std::string_view headModel);
void UI_PreviewSetPose(PlayerPreviewRecord& record, const PreviewPose& pose);
/// Moves the record on to the time, and draws it.
void UI_RenderPlayerPreview(const MenuRect& rect, PlayerPreviewRecord& record, int time);
