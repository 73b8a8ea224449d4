#pragma once

#include <span>

#include "abi/renderer/scene.h"
#include "base/math/bounds.h"

struct LitSurface;
struct ViewOrientation;

/// In one frame.
constexpr int kMaxDynamicLights = 64;
/// A surface's mask has a bit for each of the first so many lights of its scene or view.
constexpr int kMaxMaskedLights = 32;

enum class MapLightKind { kNone = -1, kStatic, kProxy };

/// Names one of the map's own lights.
struct MapLightId {
    MapLightKind kind = MapLightKind::kNone;
    int index = -1;

    friend bool operator==(const MapLightId&, const MapLightId&) = default;
};

struct DynamicLight {
    Vec3 origin{};
    Vec3 end{};  ///< Of a linear light; the origin again for any other.
    Vec3 color{};
    float radius = 0;
    bool additive = false;
    bool linear = false;

    /// The two points in the space that R_DlightsToEntitySpace was last given.
    Vec3 localOrigin{};
    Vec3 localEnd{};

    /// Per pixel: what it lights and what casts its shadows, in the view that holds it.
    LitSurface* firstSurface = nullptr;
    LitSurface* lastSurface = nullptr;

    bool castsShadows = false;
    float shadowPriority = 1;
    float shadowRange = 0;  ///< Changes only in steps as the radius flickers, so that shadow maps can be kept.
    MapLightId spotSource;  ///< The map's spot light that this linear light stands for.
};

/// r_dlightMode
enum DlightMode { kDlightsProjected, kDlightsPerPixel, kDlightsPerPixelOnModels };

/// Projected, whatever the cvar says, when the back end has nothing better.
DlightMode R_DlightMode();

void R_DlightsToEntitySpace(std::span<DynamicLight> lights, const ViewOrientation& orientation);

/// The box around a light's local points, grown by its radius: a box of the same space that it misses, the light
/// misses. Worked out once, it serves every box that the light is tested against in one space.
inline Bounds R_LightReach(const DynamicLight& light) {
    const Bounds core = {Min(light.localOrigin, light.localEnd), Max(light.localOrigin, light.localEnd)};
    return core.Grown(light.radius);
}
/// Whether the box around a light's local points misses a box of the same space.
inline bool R_LightOutsideBox(const DynamicLight& light, const Bounds& bounds) {
    return !R_LightReach(light).Overlaps(bounds);
}
/// The sphere around a box of an entity's own space, in the world.
struct EntitySphere {
    Vec3 center;
    float radius;
};
EntitySphere R_EntitySphere(const refEntity& entity, const Bounds& bounds);
/// Whether a light misses the sphere around a box of the entity's own space.
bool R_DlightMissesEntity(const DynamicLight& light, const EntitySphere& sphere);

/// A projected light as a program on the graphics card takes it.
struct PackedLight {
    enum Flag : uint32_t { kAdditive = 0x1, kLinear = 0x2, kSkipsBackFaces = 0x4 };

    Vec3 origin;
    float radius;
    Vec3 color;
    uint32_t flags;
};
static_assert(sizeof(PackedLight) == 32);
