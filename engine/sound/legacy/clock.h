#pragma once

#include "engine/platform/audio/audio_device.h"

/// Frames of output since the mixer started. Wide enough never to wrap.
using MixTime = int64_t;

/// Where the device plays and where the mixer paints.
class MixClock {
public:
    explicit MixClock(const SoundDmaState& ring) : ring_(ring) {}

    /// Follows the device, or steps by one video frame during a capture. False when no time has passed.
    bool Advance();
    /// How far to mix so that the sound lasts until the next update, even if that comes a little later than this one.
    MixTime MixEnd(int frameMs) const;

    int Rate() const { return ring_.speed; }
    int FramesIn(float seconds) const { return static_cast<int>(static_cast<float>(ring_.speed) * seconds); }

    MixTime sound = 0;       ///< What is heard now.
    MixTime painted = 0;     ///< Where an update begins to mix. What lies beyond is mixed anew each time.
    MixTime mixed = 0;       ///< Where the last update stopped mixing: the next one paints from before here.
    MixTime captureEnd = 0;  ///< A video capture takes what is mixed from `painted` up to here.

private:
    void FollowDevice();
    void StepForCapture(float frameRate);
    int LeadFrames() const;

    const SoundDmaState& ring_;
    MixTime previous_ = -1;
    float captureCarry_ = 0;
};
