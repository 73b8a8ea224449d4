/*
 * Collects the frame's dynamic lights, adjusting their strength and colour by the cvars on the way
 * in. A muzzle flash is recognised by order: an entity with a flash model leaves a record, and the
 * next light from the game takes it and, if it lies at the same place, is moved forward. Light
 * records live in the frame's data, which has limited room, so adding one may give null.
 */
#include "renderer/common/lights/light_submission.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "base/text/text.h"
#include "renderer/common/math/color_space.h"
#include "renderer/common/models/model.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr std::string_view kMuzzleFlashSuffix = "_flash.md3";
constexpr float kMuzzleFlashTolerance = 0.25f;
constexpr float kShortestAxis = 0.0001f;

struct MuzzleFlashRecord {
    Vec3 origin;
    Vec3 forward;
};
// One record at most: the next entity watched replaces or clears it, and the next game light uses
// it up.
std::optional<MuzzleFlashRecord> muzzleFlash;

/// What is known of a model handle: the check runs for every entity, and a model's name never changes.
enum class FlashModel : uint8_t { kUnknown, kFlash, kOther };
// Indexed by model handle, so it has to be forgotten when handles may come to name other models.
std::array<FlashModel, kMaxModels> flashModels{};

FlashModel KindOf(const Model& model) {
    return B_HasSuffix(model.name, kMuzzleFlashSuffix) ? FlashModel::kFlash : FlashModel::kOther;
}

bool IsMuzzleFlashModel(ModelHandle handle) {
    if (handle <= 0 || handle >= kMaxModels) return false;
    FlashModel& known = flashModels[handle];
    if (known == FlashModel::kUnknown) {
        const Model& model = R_ModelForHandle(handle);
        // A handle not yet given out names the bad model for now, and a real one later.
        if (model.index != handle) return false;
        known = KindOf(model);
    }
    return known == FlashModel::kFlash;
}

/// Moves a muzzle flash's light out of the barrel, which would otherwise shadow it.
bool R_MatchMuzzleFlashLight(Vec3& origin) {
    // Taken out whether it matches or not, so that a later light cannot pair with an old flash.
    const std::optional<MuzzleFlashRecord> flash = std::exchange(muzzleFlash, std::nullopt);
    // The negation also turns away a distance that is not a number.
    if (!flash || !(DistanceSquared(origin, flash->origin) <= Square(kMuzzleFlashTolerance))) return false;
    origin += flash->forward * r_muzzleFlashDlightOffset->value;
    return true;
}

Vec3 EachChannel(Vec3 color, float (*convert)(float)) { return {convert(color.x), convert(color.y), convert(color.z)}; }

/// Pales a colour that is brighter than white toward its own grey.
Vec3 PullIntoGamut(Vec3 linear, float amount) {
    const float largest = R_LargestChannel(linear);
    const float luma = R_Luma(linear);
    // Nothing to do within the gamut, and a colour whose luma is no lower than its largest channel
    // has no darker grey to go to.
    if (largest <= 1 || luma <= 0 || luma >= largest) return linear;
    // The brighter the colour, the further it goes: with an amount of 1, a largest channel of 2
    // goes half of the way to grey, and one of 4 three quarters.
    return Lerp(linear, Splat(luma), amount * (largest - 1) / largest);
}

Vec3 R_AdjustDlightColor(Vec3 color) {
    const float saturation = r_dlightSaturation->value;
    const float gamut = r_dlightOverbrightGamut->value;
    // Leaves the colour exactly as given when neither setting would change it, without the trip
    // through linear space.
    if (saturation == 1 && (gamut <= 0 || R_LargestChannel(color) <= 1)) return color;
    Vec3 linear = EachChannel(color, R_SrgbToLinear);
    // A saturation of 0 gives grey, and one above 1 moves away from grey. That can push a channel
    // past 1, so the gamut step comes after it.
    linear = Lerp(Splat(R_Luma(linear)), linear, saturation);
    return EachChannel(PullIntoGamut(linear, gamut), R_LinearToSrgb);
}

// Takes the intensity before r_dlightScale, which is applied here to the finished step. Steps
// double from kMinShadowRange: an intensity of three times that takes the step of four times, and
// so does any other above two and up to four. Zero means no range, as for projected lights.
float ShadowRangeFor(float intensity) {
    const float scale = r_dlightScale->value;
    if (R_DlightMode() == kDlightsProjected || intensity > kMaxShadowRange || scale <= 0) return 0;
    float step = kMinShadowRange;
    while (step < intensity) step *= 2;
    return B_ClampFloat(kMinShadowRange, kMaxShadowRange, step * scale);
}

DynamicLight* AddLight(Vec3 start, Vec3 end, float intensity, Vec3 color) {
    // The negated test refuses an intensity that is not a number as well as zero and negative
    // ones.
    if (!renderer.registered || frameData.lights.Full() || !(intensity > 0)) return nullptr;
    // Projected lights keep the intensity they were given; the two scales are for per-pixel modes
    // only.
    if (R_DlightMode() != kDlightsProjected) {
        color *= r_dlightIntensity->value;
        intensity *= r_dlightScale->value;
    }
    DynamicLight& light = frameData.lights.Add();
    light = {
        .origin = start, .end = end, .color = R_AdjustDlightColor(color), .radius = intensity, .castsShadows = true};
    return &light;
}

void AddGameLight(Vec3 origin, float intensity, Vec3 color, bool additive) {
    // Comes before the light is added because it may move `origin`, and it uses up the record even
    // if the light is then refused.
    const bool isMuzzleFlash = R_MatchMuzzleFlashLight(origin);
    if (DynamicLight* light = R_AddDynamicLightRecord(origin, intensity, color)) {
        light->additive = additive;
        light->castsShadows = !isMuzzleFlash || r_muzzleFlashDlightShadows->integer;
    }
}

}  // namespace

void R_ForgetMuzzleFlash() { muzzleFlash.reset(); }

void R_ForgetMuzzleFlashModels() { flashModels.fill(FlashModel::kUnknown); }

void R_WatchForMuzzleFlash(const refEntity& entity) {
    // Cleared before any test, so an entity that is no flash also ends the wait for a light.
    muzzleFlash.reset();
    if (entity.reType != kRefModel || !IsMuzzleFlashModel(entity.model)) return;
    Vec3 forward = entity.axis[kAxisForward];
    // B_VecNormalize gives the former length, so an axis too short to have a direction leaves no
    // record.
    if (IsFinite(forward) && IsFinite(entity.origin) && B_VecNormalize(forward) > kShortestAxis) {
        muzzleFlash = {entity.origin, forward};
    }
}

DynamicLight* R_AddDynamicLightRecord(Vec3 origin, float intensity, Vec3 color) {
    const HardwareKind hardware = display.config.hardwareKind;
    if (hardware == kHardwareNoDynamicLights || hardware == kHardwareVertexLightOnly) return nullptr;
    DynamicLight* light = AddLight(origin, origin, intensity, color);
    // The unscaled intensity, since ShadowRangeFor applies the scale itself; the light's radius
    // already has it.
    if (light) light->shadowRange = ShadowRangeFor(intensity);
    return light;
}

DynamicLight* R_AddLinearLightRecord(Vec3 start, Vec3 end, float intensity, Vec3 color) {
    // Without a length it is a point light: it gets a shadow range and is not marked linear.
    if (start == end) return R_AddDynamicLightRecord(start, intensity, color);
    DynamicLight* light = AddLight(start, end, intensity, color);
    if (light) light->linear = true;
    return light;
}

std::span<DynamicLight> R_CopyLightsForView(std::span<const DynamicLight> lights) {
    // Lights beyond the room left are dropped from the end, so the span may be shorter than the
    // one given. Copies let a view keep its own local points and surface lists.
    const std::span<DynamicLight> copies = frameData.lights.Add(std::min(lights.size(), frameData.lights.Room()));
    std::ranges::copy(lights.first(copies.size()), copies.begin());
    return copies;
}

void RE_AddDynamicLight(Vec3 origin, float intensity, float red, float green, float blue) {
    AddGameLight(origin, intensity, {red, green, blue}, false);
}

void RE_AddAdditiveDynamicLight(Vec3 origin, float intensity, float red, float green, float blue) {
    AddGameLight(origin, intensity, {red, green, blue}, true);
}

void RE_AddLinearLight(Vec3 start, Vec3 end, float intensity, float red, float green, float blue) {
    R_AddLinearLightRecord(start, end, intensity, {red, green, blue});
}
