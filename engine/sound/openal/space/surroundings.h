#pragma once

#include "engine/sound/openal/space/environment.h"

/// The zones of the current map.
struct AudioZoneSet {
    /// Follows the map and "s_alAudioZones". True when the zones may have changed.
    bool syncAudioZones();

    std::vector<AudioZone> zones;
    std::string path;  ///< Of the file that was last looked for; empty without a map.

private:
    void load();

    /// What the path was last made from: the same map and setting give the same path, which is not formatted again.
    std::string followedMap_;
    bool followedEnabled_ = false;
    bool followed_ = false;
};

/// Follows the listener from place to place, and glides from one environment to the next.
class Surroundings {
public:
    void updateEnvironment(Vec3 listener, int now);

    const EnvironmentState& Current() const { return current_; }
    const AudioZoneSet& Zones() const { return zoneSet_; }

private:
    void advanceTransition(int now);

    AudioZoneSet zoneSet_;
    EnvironmentState current_, target_, transitionStart_;
    int transitionStartTime_ = 0;
    int transitionEndTime_ = 0;
    Vec3 probeOrigin_ = kVecZero;
    int nextProbeTime_ = 0;
};
