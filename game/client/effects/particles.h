#pragma once

// Animated sprites.

/// Also registers their shaders.
void CG_ResetParticlePool();
void CG_UpdateParticles();
