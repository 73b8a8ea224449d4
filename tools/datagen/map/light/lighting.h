#pragma once

#include "tools/datagen/map/light/light_sources.h"

namespace datagen {

/// The light of a map: direct with shadows, from the sky, and after one bounce.
class Lighting {
public:
    Lighting(const MapSource& map, const SurfaceSet& surfaces, const Scene& scene);

    /// The factor by which a surface's picture is brightened at a place on its lightmap.
    Vec3 Shown(const Surface& surface, Vec2 lightmap) const;
    ByteColor VertexColor(const Surface& surface, Vec2 lightmap) const;

    /// The two lumps of the map file.
    std::vector<uint8_t> Lightmaps() const;
    std::vector<uint8_t> Grid(const Bounds& world) const;

private:
    /// The light at each luxel of a chart; none where it could not be measured.
    using Readings = std::vector<std::optional<Vec3>>;

    Readings Measure(const Chart& chart, Vec3 (Lighting::*measure)(Vec3 point, Vec3 normal) const) const;
    Vec3 Direct(Vec3 point, Vec3 normal) const;
    Vec3 Indirect(Vec3 point, Vec3 normal) const;
    /// The indirect light that comes from one direction.
    Vec3 Incoming(Vec3 point, Vec3 direction) const;
    BspGridPoint GridPoint(Vec3 point) const;

    const MapSource& map_;
    const Scene& scene_;
    const LightSources sources_;
    std::vector<Image> direct_;  ///< By page.
    std::vector<Image> total_;
};

}  // namespace datagen
