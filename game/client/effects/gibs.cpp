/*
 * Throws body parts, ice chunks and electric spheres, and spawns the blood and ice that go with
 * them. CG_RegisterAddonGibs fills `addon`, whose state decides between body parts and spheres;
 * until it runs, the add-on counts as absent. The thrown pieces are local entities that
 * CG_RunFragment moves, and it calls back here for their trails, blood marks and impact sounds.
 * Handles of zero stand for missing media throughout, and most effects that need one are then left
 * out.
 */
#include "game/client/effects/gibs.h"

#include "base/math/trig.h"
#include "base/text/format.h"
#include "game/client/effects/effects.h"
#include "game/client/effects/scatter.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

constexpr char kAddonFolder[] = "dlc_gibs";
/// The skull, which is not always thrown, comes first.
constexpr const char* kBodyParts[] = {"skull",   "brain", "chest", "abdomen", "intestine", "arm",  "arm", "forearm",
                                      "forearm", "fist",  "fist",  "leg",     "leg",       "foot", "foot"};
/// The sprays from this one on also serve as marks.
constexpr int kFirstMarkSpray = 2;

constexpr int kChunkLife = 5000, kChunkExtraLife = 3000;
constexpr float kChunkSpeed = 250;
constexpr float kChunkBounciness = 0.6f;
constexpr int kThawChunks = 7;

constexpr float kPuffFall = 40;
constexpr float kWoundRadius = 32;
constexpr float kTrailPuffRadius = 20;
constexpr int kBloodLife = 500, kBloodTrailInterval = 50;
constexpr int kIceLife = 2000, kIceTrailInterval = 150;

constexpr int kSpheres = 10;
constexpr float kSphereGravity = 425;
constexpr float kSphereBounciness = 0.35f;
constexpr int kFlashTime = 500;
constexpr float kFlashRadius = 400;
constexpr float kFlashBlindRange = 50;
constexpr float kFlashHeight = 26;
/// It bursts half-way.
constexpr int kJuicedLife = 10000;

// Zeroed as a whole before each registration. `parts` runs parallel to kBodyParts, so the skull
// has index 0.
struct AddonMedia {
    bool available;
    std::array<ShaderHandle, 4> sprays;
    ShaderHandle viewBlood;
    std::array<ModelHandle, std::size(kBodyParts)> parts;
    ModelHandle juicer;
    SoundHandle juicedSound, splatSound;
    std::array<SoundHandle, 3> impactSounds;
} addon;

// The first spray answers for all four.
bool HasBlood() { return addon.sprays[0] != 0; }

void SpawnFallingPuff(const SmokePuff& puff) {
    LocalEntity& entity = CG_SpawnSmokePuff(puff);
    entity.leType = LocalEntityKind::kFallingPuff;
    // Replaces the vertical speed alone; any sideways velocity of the puff is kept.
    entity.motion.trDelta.z = kPuffFall;
}

// Has the signature that CG_LayTrail expects, so that every puff of a trail draws its own spray. A
// shader given in `shape` is ignored.
void CG_SpawnAddonBloodPuff(const SmokePuff& shape) {
    SmokePuff puff = shape;
    puff.shader = CG_AnyOf(addon.sprays);
    SpawnFallingPuff(puff);
}

void ThrowChunk(ModelHandle model, Vec3 origin, FragmentMark mark, FragmentSound sound) {
    // Checked first, so that a missing model does not take up a local entity.
    if (!model) return;
    LocalEntity& chunk = CG_StartLocalEntity(LocalEntityKind::kFragment, origin, cg.time,
                                             CG_RandomDuration(kChunkLife, kChunkExtraLife));
    chunk.render.model = model;
    chunk.motion = {.trType = kTrajectoryGravity,
                    .trTime = cg.time,
                    .trBase = origin,
                    .trDelta = CG_RandomAround(kVecUp * kChunkSpeed, Splat(kChunkSpeed))};
    chunk.bounciness = kChunkBounciness;
    chunk.impactMark = mark;
    chunk.bounceSound = sound;
}

/// Thrown outwards and hard at the floor, to bounce away from it.
void ThrowSphere(Vec3 origin, float heading) {
    const auto [sine, cosine] = B_SinCos(heading);
    const Vec3 direction = CG_RandomAround({5.5f, 5.5f, -28}, {2.75f, 2.75f, 0});
    // The heading turns the two sideways parts and leaves the fall alone. At heading 0 the factors
    // are (1, 0, 1), so the middle values give 5.5 * 21 = 115.5 along x, nothing along y and -28 *
    // 21 = -588 downwards.
    const Vec3 velocity = Multiply(Multiply({cosine, -sine, 1}, direction), CG_RandomAround(Splat(21), Splat(10.5f)));
    // Shifts the life of the sphere but not its motion, which begins at `cg.time` for all of them.
    const int start = cg.time + B_FloatToInt(CG_RandomAround(0, 250));
    LocalEntity& sphere = CG_StartLocalEntity(LocalEntityKind::kFragment, origin, start, CG_RandomDuration(375, 750));
    sphere.render.model = cgs.media.sphereGibModel;
    // This kind of trajectory carries its own gravity, unlike the one that chunks use.
    sphere.motion = {.trType = kTrajectoryOwnGravity,
                     .trTime = cg.time,
                     .trBase = origin,
                     .trDelta = velocity,
                     .gravity = kSphereGravity};
    sphere.bounciness = kSphereBounciness;
    sphere.impactMark = FragmentMark::kSmallBurn;
    sphere.bounceSound = FragmentSound::kElectric;
}

}  // namespace

void CG_RegisterAddonGibs() {
    // Comes before the folder is looked for, so that no handles from an earlier registration
    // survive when it is gone.
    addon = {};
    char listing[kMaxStringChars];
    // A single file is enough to make the add-on available. Single media can still be missing,
    // hence the separate checks for zero where they are used.
    addon.available = CG_SysListFiles(kAddonFolder, "", listing) > 0;
    if (!addon.available) return;

    for (size_t i = 0; i < addon.sprays.size(); ++i) {
        addon.sprays[i] = CG_SysRegisterShader(B_FormatTemp("bloodSpray%d", static_cast<int>(i + 1)));
    }
    addon.viewBlood = CG_SysRegisterShader("viewBloodBlend");
    for (size_t i = 0; i < addon.parts.size(); ++i) {
        addon.parts[i] = CG_SysRegisterModel(B_FormatTemp("dlc_gibs/%s.md3", kBodyParts[i]));
    }
    addon.juicer = CG_SysRegisterModel("dlc_gibs/juicer.md3");
    addon.juicedSound = CG_SysRegisterSound("dlc_gibs/invul_juiced.ogg");
    addon.splatSound = CG_SysRegisterSound("dlc_gibs/gibsplt1.ogg");
    for (size_t i = 0; i < addon.impactSounds.size(); ++i) {
        addon.impactSounds[i] = CG_SysRegisterSound(B_FormatTemp("dlc_gibs/gibimp%d.ogg", static_cast<int>(i + 1)));
    }
}

bool CG_HasAddonGibs() { return addon.available; }

ShaderHandle CG_AddonViewBlood() { return HasBlood() ? addon.viewBlood : 0; }

SoundHandle CG_GibSound() {
    if (addon.available) return addon.splatSound;
    return CG_AnyOf(std::array{cgs.media.firstElectroGibSound, cgs.media.secondElectroGibSound});
}

void CG_SpawnGibs(Vec3 origin) {
    if (!addon.available) return CG_SpawnElectroGibs(origin, true);
    if (!CG_IsValidPoint(origin)) return;
    // Skips either no part or the skull, so 15 or 14 parts are thrown.
    for (const ModelHandle part : std::span(addon.parts).subspan(CG_RandomBelow(2))) {
        ThrowChunk(part, origin, FragmentMark::kBlood, FragmentSound::kGore);
    }
}

void CG_SpawnElectroGibs(Vec3 origin, bool flashAtOrigin) {
    if (!CG_IsValidPoint(origin)) return;
    if (cgs.media.sphereGibModel) {
        // Spreads the spheres evenly around a circle, 36 degrees apart: number 3 heads for 108
        // degrees, given in radians.
        for (int i = 0; i < kSpheres; ++i) ThrowSphere(origin, static_cast<float>(i) * 2 * kPi / kSpheres);
    }
    // Raised after the spheres have been thrown, so this moves the flash alone. The flash appears
    // even without a sphere model.
    if (!flashAtOrigin) origin.z += kFlashHeight;
    LocalEntity& flash = CG_StartLocalEntity(LocalEntityKind::kLightFlash, origin, cg.time, kFlashTime);
    flash.size = kFlashBlindRange;
    flash.lightIntensity = kFlashRadius;
    flash.lightRgb = kFireLight;
}

void CG_SpawnThawChunks(Vec3 origin) {
    if (!CG_IsValidPoint(origin)) return;
    for (int i = 0; i < kThawChunks; ++i) {
        // Alternates from the brain model, which makes four of those and three of the other.
        ThrowChunk(i % 2 ? cgs.media.abdomenGibModel : cgs.media.brainGibModel, origin, FragmentMark::kIce,
                   FragmentSound::kIce);
    }
}

void CG_SpawnJuiced(Vec3 origin) {
    CG_StartLocalEntity(LocalEntityKind::kJuiced, origin, cg.time, kJuicedLife).render.model = addon.juicer;
    CG_SysStartSound(&origin, kEntityNone, kChannelBody, addon.juicedSound);
}

void CG_SpawnBlood(Vec3 origin) {
    if (!HasBlood()) return;
    CG_SpawnAddonBloodPuff({.origin = origin, .radius = kWoundRadius, .duration = kBloodLife, .startTime = cg.time});
}

void CG_AddonBloodTrail(const LocalEntity& gib) {
    if (!HasBlood()) return;
    // Reaches back exactly one scene step, so the trails of successive frames join up. Origin and
    // start time are filled in by CG_LayTrail, the shader by CG_SpawnAddonBloodPuff.
    CG_LayTrail(gib.motion, cg.time - CG_SceneStep(), kBloodTrailInterval,
                {.radius = kTrailPuffRadius, .duration = kBloodLife}, CG_SpawnAddonBloodPuff);
}

// Leaves out the first two sprays and chooses between "bloodSpray3" and "bloodSpray4".
ShaderHandle CG_AddonBloodMark() { return CG_AnyOf(std::span(addon.sprays).subspan(kFirstMarkSpray)); }

SoundHandle CG_AddonGibImpactSound() { return CG_AnyOfFavouring(addon.impactSounds, 2); }

void CG_IceTrail(const LocalEntity& chunk) {
    if (!cgs.media.iceTrail) return;
    // The shader is given here because SpawnFallingPuff, unlike the spawner for blood, does not
    // choose one.
    CG_LayTrail(chunk.motion, cg.time - CG_SceneStep(), kIceTrailInterval,
                {.radius = kTrailPuffRadius, .duration = kIceLife, .shader = cgs.media.iceTrail}, SpawnFallingPuff);
}
