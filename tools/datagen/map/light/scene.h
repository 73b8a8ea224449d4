#pragma once

#include "base/math/box_tree.h"
#include "tools/datagen/map/surfaces/surface_set.h"

namespace datagen {

struct RayHit {
    const Surface* surface;
    float distance;
    bool fromFront;
    Vec2 st;
    Vec2 lightmap;
};

/// The triangles of a map, for casting rays.
class Scene {
public:
    struct Triangle {
        std::array<Vec3, 3> corners;
        std::array<Vec2, 3> st;
        std::array<Vec2, 3> lightmap;
        const Surface* surface;
    };

    /// Which triangles a ray can hit.
    enum Kinds : int32_t {
        kShadowing = 1,  ///< What is opaque and never moves.
        kVisible = 2,
    };

    Scene(const MapSource& map, const SurfaceSet& surfaces);

    /// The nearest hit within `reach` along a unit direction. Rays pass the holes in a picture that casts its shadow.
    std::optional<RayHit> Cast(Vec3 start, Vec3 direction, float reach, Kinds kinds = kShadowing) const;
    /// Whether a point is in a room and in no opaque brush.
    bool IsOpen(Vec3 point) const;

    const std::vector<Triangle>& Triangles() const { return triangles_; }

private:
    void AddTriangle(const Surface& surface, const BspVertex& a, const BspVertex& b, const BspVertex& c);
    void AddPatch(const Surface& surface);

    const MapSource& map_;
    std::vector<Triangle> triangles_;
    BoxTree triangleTree_;
    BoxTree roomTree_;
    BoxTree brushTree_;
};

/// Further than across any map.
constexpr float kFarAway = 4 * kWorldReach;

}  // namespace datagen
