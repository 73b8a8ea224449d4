// The kamikaze: a shock wave, a fireball that swells and collapses, and a second wave.

#include "game/client/effects/effects.h"
#include "game/client/effects/local_kinds.h"
#include "game/client/effects/scatter.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/entities.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

/// In ms from the blast.
struct Stage {
    int start, end;

    // Both ends are excluded, so nothing is drawn at age 0, and at exactly 2000 neither wave is
    // drawn while the fireball still is.
    bool Covers(int age) const { return age > start && age < end; }
    float Progress(int age) const {
        return B_ClampFloat(0, 1, static_cast<float>(age - start) / static_cast<float>(end - start));
    }
};

constexpr Stage kFirstWave = {0, 2000};
constexpr Stage kSwelling = {250, 2000};
constexpr Stage kCollapse = {2000, 2250};
constexpr Stage kSecondWave = {2000, 3000};
constexpr int kWaveFadeTime = 500;

constexpr float kWaveModelRadius = 88;
constexpr float kFirstWaveRadius = 1320;
constexpr float kSecondWaveRadius = 704;
constexpr float kFireballScale = 10;
constexpr float kFireballLight = 1000;

ByteColor Dimmed(float level) { return ToByteColor({level, level, level, level}); }

void PlayOnce(LocalEntity& blast, LocalEntityBehaviour heard, SoundHandle sound) {
    // The bit in `behaviour` remembers that the sound has started; without it, every frame of the
    // stage would start it again.
    if (!(blast.behaviour & heard)) CG_SysStartLocalSound(sound, kChannelAuto);
    blast.behaviour |= heard;
}

void DrawWave(const LocalEntity& blast, const Stage& stage, int age, float radius, const Axis& axis) {
    refEntity wave = CG_ModelAt(cgs.media.kamikazeWaveModel, blast.render.origin, axis);
    wave.shaderTime = blast.render.shaderTime;
    // Full brightness until the last 500 ms. The first wave at age 1750 is halfway from 1500 to
    // 2000, so its level is 0.5, while its scale is 0.875 * 1320 / 88, about 13.
    wave.shaderColor = Dimmed(1 - Stage{stage.end - kWaveFadeTime, stage.end}.Progress(age));
    CG_ScaleAxis(wave, stage.Progress(age) * radius / kWaveModelRadius);
    CG_SysAddEntity(wave);
}

void DrawFireball(LocalEntity& blast, int age) {
    if (age >= kCollapse.start) PlayOnce(blast, kLocalImplosionHeard, cgs.media.kamikazeImplodeSound);
    // Both progresses are clamped, so the difference grows to 1 by age 2000 and is back at 0 by
    // 2250: it is 0.5 at age 1125, and 0.5 again at 2125.
    const float size = kSwelling.Progress(age) - kCollapse.Progress(age);
    refEntity ball = blast.render;
    ball.shaderColor = Dimmed(blast.FadeLeft());
    CG_ScaleAxis(ball, size * kFireballScale);
    CG_SysAddEntity(ball);
    CG_SysAddLight(ball.origin, size * kFireballLight, {1, 1, size});
}

}  // namespace

void CG_SpawnKamikaze(Vec3 origin) {
    LocalEntity& blast = CG_StartLocalEntity(LocalEntityKind::kKamikaze, origin, cg.time, kSecondWave.end);
    blast.render.model = cgs.media.kamikazeBallModel;
    // Drawn once and stored, so that the second wave keeps the same tilt from frame to frame.
    blast.spin.trBase = CG_RandomAngles();
}

bool CG_RunKamikaze(LocalEntity& blast) {
    const int age = cg.time - blast.birthTime;
    if (kFirstWave.Covers(age)) {
        PlayOnce(blast, kLocalExplosionHeard, cgs.media.kamikazeExplodeSound);
        DrawWave(blast, kFirstWave, age, kFirstWaveRadius, kIdentityAxis);
    }
    if (Stage{kSwelling.start, kCollapse.end}.Covers(age)) DrawFireball(blast, age);
    if (kSecondWave.Covers(age))
        DrawWave(blast, kSecondWave, age, kSecondWaveRadius, B_AxisFromAngles(blast.spin.trBase));
    // The blast ends through `deathTime`, which Run checks before it calls this.
    return true;
}
