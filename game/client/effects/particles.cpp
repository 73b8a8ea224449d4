/*
 * Plays animated sprites that drift in a straight line, change size and vanish when their time is
 * up. CG_ResetParticlePool must come first, since it empties the pool and fills in the shader
 * handles of the animation table. CG_ParticleExplosion then records a start state, and
 * CG_UpdateParticles works out place, size and frame from the particle's age, so nothing in a
 * particle changes after it is spawned. Particles point into the static animation table instead of
 * holding their own frames.
 */
#include "game/client/effects/particles.h"

#include "base/math/angles.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/effects/aging_pool.h"
#include "game/client/effects/quads.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

constexpr size_t kMaxParticles = 1024;
constexpr int kMaxAnimationFrames = 64;
constexpr float kMaxRoll = 179;
/// Keeps the last moment of a life inside the last frame.
constexpr float kMaxProgress = 0.9999f;
/// A particle is hidden from a player who is nearer than its half-width over this.
constexpr float kHidingRatio = 1.5f;

struct SpriteAnimation {
    const char* name;  ///< The frames' shaders are this with a number from 1.
    int frameCount;
    float aspect;  ///< Height over width.
    std::array<ShaderHandle, kMaxAnimationFrames> frames{};
};

struct Particle {
    Particle* prev;
    Particle* next;
    const SpriteAnimation* animation;
    int time, endTime;
    Vec3 origin, velocity;
    float width, endWidth;
    int roll;  ///< In degrees.
};

// A frame count may not exceed kMaxAnimationFrames, the size of the `frames` array that the reset
// fills.
SpriteAnimation animations[] = {{"explode1", 23, 1}};
AgingPool<Particle, kMaxParticles> pool;

const SpriteAnimation& FindAnimation(const char* name) {
    for (const SpriteAnimation& animation : animations) {
        if (B_SameTextNoCase(animation.name, name)) return animation;
    }
    CG_Abort("CG_ParticleExplosion: unknown animation string: %s\n", name);
}

void CG_DrawParticle(const Particle& particle) {
    const float age = static_cast<float>(cg.time - particle.time);
    const Vec3 position = particle.origin + particle.velocity * (age / 1000);
    const float progress = B_ClampFloat(0, kMaxProgress, age / static_cast<float>(particle.endTime - particle.time));
    const float width = Lerp(particle.width, particle.endWidth, progress);
    // Measured from the player's origin, not the camera: a half-width of 30 hides the sprite
    // within 20 units. Only this frame's drawing is skipped; the particle lives on and can show
    // again.
    if (Distance(cg.snap->player.origin, position) < width / kHidingRatio) return;

    Axis axis = cg.scene.viewAxis;
    if (particle.roll) axis = B_AxisFromAngles(cg.viewAngles + Vec3{0, 0, static_cast<float>(particle.roll)});
    const SpriteAnimation& animation = *particle.animation;
    const Vec3 left = axis[kAxisLeft] * width;
    const Vec3 up = axis[kAxisUp] * (width * animation.aspect);
    // With 23 frames the highest index is 0.9999 * 23 cut down to 22; a progress of 1 would read
    // one past the animation's last frame.
    CG_AddQuad(animation.frames[static_cast<int>(progress * static_cast<float>(animation.frameCount))],
               {position - up - left, position + up - left, position + up + left, position - up + left},
               kQuadDownFirst);
}

}  // namespace

void CG_ResetParticlePool() {
    pool.Clear();
    for (SpriteAnimation& animation : animations) {
        for (int frame = 0; frame < animation.frameCount; ++frame) {
            // The number follows the name directly, so "explode1" gives "explode11" up to
            // "explode123".
            animation.frames[frame] = CG_SysRegisterShader(B_FormatTemp("%s%i", animation.name, frame + 1));
        }
    }
}

void CG_ParticleExplosion(const char* animation, Vec3 origin, Vec3 velocity, int duration, float startSize,
                          float endSize) {
    const SpriteAnimation& found = FindAnimation(animation);
    // A full pool drops the new particle and leaves the running ones alone. The name is looked up
    // before this, so an unknown one aborts even then.
    if (pool.Full()) return;
    Particle& particle = pool.Take();
    particle.animation = &found;
    particle.time = cg.time;
    particle.endTime = cg.time + (duration < 0 ? -duration : duration);
    particle.origin = origin;
    particle.velocity = velocity;
    particle.width = startSize;
    particle.endWidth = endSize;
    particle.roll = duration < 0 ? 0 : static_cast<int>(BG_RandomSigned() * kMaxRoll);
}

void CG_UpdateParticles() {
    pool.Sweep([](const Particle& particle) {
        // A particle is still drawn at exactly its `endTime`, on its last frame.
        if (cg.time > particle.endTime) return false;
        CG_DrawParticle(particle);
        return true;
    });
}
