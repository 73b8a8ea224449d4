#pragma once

#include "base/math/vec3.h"

// Rules on what is heard that hold for both back ends.

/// Whether the state of the window silences the game.
bool Snd_IsFocusMuted();
/// False when "s_pvs" is set and the sound comes from a place that the listener could not see.
bool Snd_PvsAllows(Vec3 listener, Vec3 sound);

/// A sample that an entity starts again within this time is not played.
constexpr int kDoubleStartMs = 20;
/// An entity that already plays more copies of a sample than this gets no further one.
constexpr int Snd_CopyLimit(bool isListener) { return isListener ? 16 : 8; }

/// The lines on volume and muting of "s_info".
void Snd_PrintAudibility();
