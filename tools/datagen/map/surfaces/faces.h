#pragma once

#include "tools/datagen/map/source/map_source.h"

namespace datagen {

/// Gives a point its place in a picture.
struct TextureMapping {
    Vec3 origin;
    Vec3 s;
    Vec3 t;

    Vec2 At(Vec3 point) const { return {Dot(point - origin, s), Dot(point - origin, t)}; }
};

/// How a material lies on a flat shape with these points.
TextureMapping MapTexture(const Material& material, Vec3 normal, const Polygon& points);

constexpr int kNoFog = -1;

struct Fragment {
    Polygon polygon;
    const Material* material;
    TextureMapping mapping;
    int fog = kNoFog;
};

/// What is left to draw of one side of a room or a brush.
struct Face {
    ClipPlane plane;
    std::vector<Fragment> fragments;
};

/// The walls, floors and ceilings that bound the open space, facing into it.
std::vector<Face> RoomFaces(const MapSource& map);
/// All that is drawn of the world: its room faces, painted, and the sides of its brushes.
std::vector<Face> WorldFaces(const MapSource& map, std::vector<Face> roomFaces);
std::vector<Face> ModelFaces(const Entity& entity);

/// The world's brushes that are fog volumes, in the order of their numbers.
std::vector<const Brush*> FogVolumes(const MapSource& map);

/// Replaces each fragment by the pieces that `cut(fragment, pieces)` adds.
template <typename Cut>
void CutFragments(Face& face, Cut cut) {
    std::vector<Fragment> pieces;
    for (const Fragment& fragment : face.fragments) cut(fragment, pieces);
    face.fragments = std::move(pieces);
}

inline Fragment WithPolygon(const Fragment& fragment, Polygon polygon) {
    return {std::move(polygon), fragment.material, fragment.mapping, fragment.fog};
}

}  // namespace datagen
