#include <algorithm>

#include "engine/sound/openal/space/environment.h"
#include "engine/sound/openal/space/world.h"

namespace {

// Distances are in map units.
constexpr float kRayLength = 768;
constexpr Vec3 kSideways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

/// An upward ray that goes this far counts as open.
constexpr float kOpenDistance = 512;
/// Of the five upward rays, so many must see the sky to be outdoors; one fewer will do when enough are open.
constexpr int kSkyRays = 3;
constexpr int kOpenRays = 4;
/// Without sky, an open place needs this much room around it and above it.
constexpr float kOutdoorRadius = 192;
constexpr float kOutdoorHeadroom = 256;

constexpr float kHallwayAspect = 1.85f;
constexpr float kMaxHallwayRadius = 320;

struct RoomSize {
    float radius;
    EnvironmentPreset preset;
};
constexpr RoomSize kRoomSizes[] = {{110, kPresetSmallRoom}, {220, kPresetRoom}, {360, kPresetStoneRoom}};

struct RayHit {
    float distance;
    bool sky;
};

RayHit OpenAL_ProbeRay(Vec3 point, Vec3 direction) {
    const TraceResult trace = OpenAL_CastRay(point, point + direction * kRayLength);
    if (trace.allSolid) return {0, false};
    return {trace.fraction * kRayLength,
            (trace.startSolid || trace.fraction < 1) && (trace.surfaceFlags & kSurfaceSky)};
}

bool IsOutdoor(Vec3 point, float radius) {
    int sky = 0;
    int open = 0;
    const auto look = [&](Vec3 direction) {
        const RayHit hit = OpenAL_ProbeRay(point, direction);
        sky += hit.sky;
        open += !hit.sky && hit.distance > kOpenDistance;
        return hit.distance;
    };
    const float headroom = look(kVecUp);
    for (const Vec3 side : kSideways) look(Normalized(side + kVecUp));

    if (sky >= kSkyRays) return true;
    return open >= kOpenRays && (sky == kSkyRays - 1 || (radius > kOutdoorRadius && headroom > kOutdoorHeadroom));
}

EnvironmentPreset ProbePreset(Vec3 point) {
    if (!OpenAL_MapIsLoaded()) return kPresetSmallRoom;
    if (OpenAL_InLiquid(point)) return kPresetUnderwater;

    float radius = 0, nearest = kRayLength, farthest = 0;
    for (const Vec3 side : kSideways) {
        const float distance = OpenAL_ProbeRay(point, side).distance;
        radius += distance / std::size(kSideways);
        nearest = std::min(nearest, distance);
        farthest = std::max(farthest, distance);
    }
    if (IsOutdoor(point, radius)) return kPresetOutdoors;
    if (nearest > 1 && farthest / nearest > kHallwayAspect && radius < kMaxHallwayRadius) return kPresetHallway;
    for (const RoomSize& size : kRoomSizes) {
        if (radius < size.radius) return size.preset;
    }
    return kPresetHall;
}

}  // namespace

EnvironmentState OpenAL_ProbeEnvironment(Vec3 point) { return EnvironmentState::fromPreset(ProbePreset(point)); }
