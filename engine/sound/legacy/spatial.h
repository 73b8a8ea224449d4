#pragma once

#include "engine/sound/legacy/paint.h"

/// The volume of a sound that is started at scale 1, and of a loop that is renewed every frame.
constexpr int kNormalVolume = 127;

struct MixerListener : Listener {
    bool mono = false;  ///< The device has one channel.
};

/// How loud a sound of volume `master` arrives at each ear.
StereoVolume S_SpatialVolumes(const MixerListener& listener, Vec3 origin, int master);
