#pragma once

#include "engine/sound/openal/space/environment.h"

/// How much of the way from a sound to the listener the map blocks, 0..1.
float OpenAL_OcclusionRayTest(Vec3 listener, Vec3 source);

/// The muffling of one voice. It is measured now and then, and followed smoothly.
class Occlusion {
public:
    void Update(Vec3 listener, Vec3 source, const EnvironmentState& environment, int now);
    void resetOcclusion(int now);

    float current = 0;
    float target = 0;
    bool acrossWater = false;  ///< One of the two is in a liquid and the other is not.

private:
    /// What the map tells of a sound at `source`: it stays the same while neither place moves and the map stays.
    struct MapAnswer {
        Vec3 listener;
        Vec3 source;
        int map;             ///< The map's checksum.
        float blockedShare;  ///< Of the rays between the two, before the strength is applied.
        bool sourceInLiquid;
    };

    void updateOcclusionTarget(Vec3 listener, Vec3 source, const EnvironmentState& environment, int now);
    const MapAnswer& AskMap(Vec3 listener, Vec3 source);

    std::optional<int> smoothedAt_;  ///< None until the first measurement, which is taken as it is.
    int nextTest_ = 0;
    std::optional<MapAnswer> answer_;  ///< The last one asked for.
};
