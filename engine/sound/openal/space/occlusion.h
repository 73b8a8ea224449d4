#pragma once

#include <array>

#include "engine/sound/openal/space/environment.h"

/// How much of the way from a sound to the listener the map blocks, 0..1.
float OpenAL_OcclusionRayTest(Vec3 listener, Vec3 source);

/// What the map tells of a sound at `source`: it stays the same while neither place moves and the map stays.
struct MapAnswer {
    Vec3 listener;
    Vec3 source;
    int map;             ///< The map's checksum.
    float blockedShare;  ///< Of the rays between the two, before the strength is applied.
    bool sourceInLiquid;

    bool IsFor(Vec3 listener, Vec3 source, int map) const;
};

/// The map's latest answers for any voice. The sounds of one entity often start together at its place.
class MapAnswers {
public:
    const MapAnswer* Find(Vec3 listener, Vec3 source, int map) const;
    void Keep(const MapAnswer& answer);

private:
    static constexpr size_t kKept = 32;
    std::array<MapAnswer, kKept> kept_{};
    size_t count_ = 0;
    size_t next_ = 0;  ///< The oldest one, once all are taken.
};

/// The muffling of one voice. It is measured now and then, and followed smoothly.
class Occlusion {
public:
    /// The answers of other voices are looked at when given.
    void Update(Vec3 listener, Vec3 source, const EnvironmentState& environment, int now, MapAnswers* shared = nullptr);
    void resetOcclusion(int now);

    float current = 0;
    float target = 0;
    bool acrossWater = false;  ///< One of the two is in a liquid and the other is not.

private:
    void updateOcclusionTarget(Vec3 listener, Vec3 source, const EnvironmentState& environment, int now,
                               MapAnswers* shared);
    const MapAnswer& AskMap(Vec3 listener, Vec3 source, MapAnswers* shared);

    std::optional<int> smoothedAt_;  ///< None until the first measurement, which is taken as it is.
    int nextTest_ = 0;
    std::optional<MapAnswer> answer_;  ///< The last one asked for.
};
