#pragma once

#include "base/math/vec3.h"

// Animated sprites.

/// Also registers their shaders.
void CG_ResetParticlePool();
/// A negative duration counts as its size, and leaves the sprite upright. The sizes are half its width.
void CG_ParticleExplosion(const char* animation, Vec3 origin, Vec3 velocity, int duration, float startSize,
                          float endSize);
void CG_UpdateParticles();
