#pragma once

#include <algorithm>
#include <functional>

#include "tools/datagen/map/light/scene.h"

namespace datagen {

/// The sun, the lamps and the glowing surfaces of a map. A light of 1 shows a picture at its own brightness.
class LightSources {
public:
    /// Receives the direction towards a light and what arrives from it.
    using Receiver = std::function<void(Vec3 direction, Vec3 color)>;

    LightSources(const MapSource& map, const Scene& scene);

    const Sunlight& Sun() const { return sun_; }
    bool SeesSun(Vec3 point) const;
    /// Passes over lamps behind `normal`, which may be zero.
    void ForLampsSeenFrom(Vec3 point, Vec3 normal, const Receiver& receive) const;

private:
    struct Source {
        Lamp lamp;
        float coreSquared;  ///< At this squared distance the light has fallen to a half.
        Vec3 facing;        ///< Zero for one that shines every way.
    };

    void AddGlowingSurfaces();

    const Scene& scene_;
    Sunlight sun_;
    std::vector<Source> sources_;
    BoxTree tree_;
};

constexpr float Brightest(Vec3 color) { return std::max({color.x, color.y, color.z}); }

}  // namespace datagen
