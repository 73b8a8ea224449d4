/*
 * Draws the animated player of a menu as a small 3D scene of its own. Each call brings the record
 * up to the given time, then builds the player from the legs upwards: torso on legs, head and
 * weapon on torso, barrel and flash on the weapon. Each part takes its place, scale and lighting
 * from the part it hangs on, so a parent must have its frames and axes set before a child is
 * attached. The camera stays at the origin looking along x, and the player's distance is chosen to
 * suit the field of view.
 */
#include <algorithm>
#include <cmath>

#include "base/math/angles.h"
#include "base/math/random.h"
#include "base/math/trig.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/preview/motion.h"
#include "game/ui/screen/screen.h"

namespace {

/// Half the width of what the view takes in, at the player.
constexpr float kHalfViewWidth = 61.6f;
constexpr float kOriginHeight = -4;
constexpr float kFeetBelowOrigin = 24;
/// Every model is scaled to this height.
constexpr float kShownHeight = 56 * 1.1f;
constexpr float kTallestModel = 1e6f;
constexpr float kFullScreenFov = 90;
constexpr float kWidestFov = 170;

constexpr float kLampIntensity = 500;
constexpr Vec3 kWhiteLampOffset = {-100, 100, 100};
constexpr Vec3 kRedLampOffset = {-200, 0, 0};
constexpr int kFlashIntensity = 200;
constexpr int kFlashFlicker = 32;
constexpr float kBalloonHeight = 48;
constexpr float kBalloonRadius = 10;

SceneDef ViewOf(const MenuRect& pixels, int time) {
    // The angle grows with the share of the screen's width: a third of it gives 30 degrees, the
    // full width 90. The clamp keeps the tangent below from being zero or running towards
    // infinity.
    const float fovX = B_ClampFloat(1, kWidestFov, std::trunc(pixels.w / kVirtualScreenWidth * kFullScreenFov));
    const float distance = pixels.w / B_Tan(fovX / 2 * kRadiansPerDegree);
    // The vertical angle uses the same viewing distance as the horizontal one, so the picture is
    // not stretched; for a square rectangle the two angles are equal.
    return {.x = B_FloatToInt(pixels.x),
            .y = B_FloatToInt(pixels.y),
            .width = B_FloatToInt(pixels.w),
            .height = B_FloatToInt(pixels.h),
            .fovX = fovX,
            .fovY = 2 * static_cast<float>(B_ArcTan2(pixels.h, distance)) * kDegreesPerRadian,
            .viewAxis = kIdentityAxis,
            .time = time,
            .flags = RDF_NOWORLDMODEL};
}

float TagHeight(ModelHandle model, const AnimationRecord& animation, const char* name) {
    TagOrientation tag{};
    // Both frames are the first of the animation, so the height does not change while the
    // animation plays and the player's size stays steady.
    UI_SysInterpolateTag(tag, model, animation.firstFrame, animation.firstFrame, 1, name);
    return tag.origin.z;
}

// Adds up the height from the feet to the top of the head with the body standing idle, and returns
// the factor that brings it to kShownHeight. A sum of 77 gives 61.6 / 77 = 0.8.
float FitScale(const PreviewModel& model) {
    Vec3 headMins{}, headMaxs{};
    UI_SysModelBounds(model.head.model, headMins, headMaxs);
    const float height = kFeetBelowOrigin + TagHeight(model.legs.model, model.animations[kLegsIdle], "tag_torso") +
                         TagHeight(model.torso.model, model.animations[kTorsoStand], "tag_head") + headMaxs.z;
    // Heights that make no sense, NaN among them because it fails both comparisons, leave the
    // model at its own size.
    return height > 1 && height <= kTallestModel ? kShownHeight / height : 1;
}

/// Without the renderer's colour correction, the half-intensity palette would look dull.
ByteColor Brightened(ByteColor colour) {
    if (UI_SysCvarFloat("r_colorCorrectActive") != 0) return colour;
    for (uint8_t* channel : {&colour.r, &colour.g, &colour.b}) *channel = B_FloatToByte(2.0f * *channel);
    return colour;
}

/// A model on a tag of another, lit as that one is. `turn` is its own rotation.
refEntity UI_AttachToTag(ModelHandle model, const refEntity& parent, const char* name,
                         const Axis& turn = kIdentityAxis) {
    // Starts with no rotation and no offset, in case the lookup leaves the tag untouched.
    TagOrientation tag = {.axis = kIdentityAxis};
    // `backLerp` is the weight of the old frame, while the call wants the share of the new one.
    UI_SysInterpolateTag(tag, parent.model, parent.oldFrame, parent.frame, 1 - parent.backLerp, name);
    return {.renderfx = parent.renderfx,
            .model = model,
            .lightingOrigin = parent.lightingOrigin,
            .axis = B_Matrix3Multiply(tag.axis, B_Matrix3Multiply(turn, parent.axis)),
            .axesScaled = parent.axesScaled,
            .origin = parent.origin + B_VecFromLocal(tag.origin, parent.axis)};
}

// Has to run before anything is attached to the entity, because the tags are looked up at the
// parent's frames.
void ShowFrames(refEntity& entity, const AnimationState& part) {
    entity.frame = part.frame;
    entity.oldFrame = part.oldFrame;
    entity.backLerp = part.backLerp;
}

/// Returns the torso.
refEntity AddBody(const PlayerPreviewRecord& record, Vec3 origin, const BodyAxes& axes) {
    const PreviewModel& model = record.model;
    const auto add = [&](refEntity& entity, const ModelPart& part, ByteColor PreviewColours::*colour) {
        entity.customSkin = part.skin;
        // Without chosen colours the parts are drawn in plain white, which has no tint.
        entity.shaderColor = record.colours ? Brightened(*record.colours.*colour) : kByteColorWhite;
        UI_SysAddEntity(entity);
    };

    // The lighting origin is handed down to each attached part, so the whole figure is lit as at
    // one point.
    refEntity legs = {.renderfx = kRenderNoShadow | kRenderLightingOrigin,
                      .model = model.legs.model,
                      .lightingOrigin = origin,
                      .axis = axes.legs,
                      .axesScaled = true,
                      .origin = origin,
                      .oldOrigin = origin};
    const float scale = FitScale(model);
    // Scaling the three axes scales the model along with everything later attached to it.
    for (Vec3& direction : legs.axis) direction *= scale;
    ShowFrames(legs, record.legs);
    add(legs, model.legs, &PreviewColours::legs);

    refEntity torso = UI_AttachToTag(model.torso.model, legs, "tag_torso", axes.torso);
    ShowFrames(torso, record.torso);
    add(torso, model.torso, &PreviewColours::torso);

    refEntity head = UI_AttachToTag(model.head.model, torso, "tag_head", axes.head);
    add(head, model.head, &PreviewColours::head);
    // A copy with its frames set, so that a weapon attached to it follows the torso's current
    // frame.
    return torso;
}

void AddLight(Vec3 origin, float intensity, Vec3 colour) {
    UI_SysAddLight(origin, intensity, colour.x, colour.y, colour.z);
}

void AddWeapon(PlayerPreviewRecord& record, const refEntity& torso) {
    const PreviewWeapon& weapon = record.shown;
    if (!weapon.model) return;
    const refEntity gun = UI_AttachToTag(weapon.model, torso, "tag_weapon");
    UI_SysAddEntity(gun);

    if (weapon.barrel) {
        Vec3 angles{};
        // The barrel of the machine gun turns about its roll axis, the others about pitch. Asking
        // for the angle also updates the spin state in the record, so it should happen once per
        // drawn frame.
        angles[weapon.weapon == kWeaponMachineGun ? kRoll : kPitch] = UI_PreviewSpinBarrel(record);
        UI_SysAddEntity(UI_AttachToTag(weapon.barrel, gun, "tag_barrel", B_AxisFromAngles(angles)));
    }
    // `muzzleFlashEnd` starts at -1, so no flash is drawn until an end time is set, as long as the
    // clock is not negative.
    if (record.clock > record.muzzleFlashEnd) return;
    // Worked out even for a weapon without a flash model, because the light below needs its
    // position.
    const refEntity flash = UI_AttachToTag(weapon.flash, gun, "tag_flash");
    if (weapon.flash) UI_SysAddEntity(flash);
    // The intensity is drawn anew for each frame from 200 to 231, which makes the light flicker.
    AddLight(flash.origin, static_cast<float>(kFlashIntensity + BG_Rand15() % kFlashFlicker), weapon.flashColour);
}

void AddBalloon(Vec3 origin) {
    UI_SysAddEntity({.reType = kRefSprite,
                     .origin = origin + Vec3{0, 0, kBalloonHeight},
                     .customShader = UI_SysRegisterUnmippedShader("sprites/balloon3"),
                     .shaderColor = kByteColorWhite,
                     .radius = kBalloonRadius});
}

}  // namespace

void UI_RenderPlayerPreview(const MenuRect& rect, PlayerPreviewRecord& record, int time) {
    if (!record.loaded || rect.w == 0 || rect.h == 0) return;
    // Must come before the motion and drawing calls, since the barrel's angle and the muzzle flash
    // are timed by this clock.
    record.clock = time;
    MenuRect pixels = UI_ScaleToScreen(rect);
    // A jump moves the whole picture up the screen, in pixels, and leaves the 3D scene as it is.
    pixels.y -= record.jumpHeight;
    const SceneDef view = ViewOf(pixels, time);
    // Keeps the visible half width at the player at 61.6 units: at 90 degrees the player stands
    // 61.6 away, at 30 degrees about 230.
    const Vec3 origin = {kHalfViewWidth / B_Tan(view.fovX / 2 * kRadiansPerDegree), 0, kOriginHeight};

    // A negative frame time counts as none, so nothing is moved backwards.
    const int msec = std::max(uiDisplay.frameTime, 0);
    const BodyAxes axes = UI_PreviewAngles(record, msec);
    UI_PreviewAnimate(record, msec);

    UI_SysClearScene();
    // The body is an argument, so it is added in full before the weapon, which needs the torso's
    // final place.
    AddWeapon(record, AddBody(record, origin, axes));
    if (record.pose.chat) AddBalloon(origin);
    // The lamps are placed relative to the player and so light them alike at any distance: the
    // white one from one side and above, the red one straight from the viewer's direction.
    AddLight(origin + kWhiteLampOffset, kLampIntensity, {1, 1, 1});
    AddLight(origin + kRedLampOffset, kLampIntensity, {1, 0, 0});
    UI_SysRenderView(&view);
}
