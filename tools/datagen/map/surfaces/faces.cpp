/*
 * Turns the sides of rooms and brushes into the faces that get drawn, each a plane with fragments
 * that carry a material, a texture mapping and a fog number. Most steps go through CutAt, which
 * splits fragments at a brush and lets the caller keep, change or drop what lies inside. RoomFaces
 * yields the walls of the joined rooms. WorldFaces then paints them, adds the world's brushes,
 * marks fog and drops what cannot be seen, while ModelFaces does a shorter run for a single
 * entity.
 */
#include "tools/datagen/map/surfaces/faces.h"

#include <algorithm>

namespace datagen {
namespace {

/// A face is seen when there is open space this far in front of it.
constexpr float kViewingDistance = 0.25f;
// Stands in for both texel counts, so that the divisions in MapTexture still work.
constexpr float kSizeWithoutImage = 64;

Vec2 TexelCounts(const Material& material) {
    if (!material.image) return {kSizeWithoutImage, kSizeWithoutImage};
    return {static_cast<float>(material.image->width), static_cast<float>(material.image->height)};
}

Fragment MakeFragment(const Polygon& polygon, Vec3 normal, const Material* material) {
    return {polygon, material, MapTexture(*material, normal, polygon)};
}

// The side must also face the same way, as a flipped plane is a different one.
bool HasSideOn(const Brush& brush, const ClipPlane& plane) {
    return std::any_of(brush.sides.begin(), brush.sides.end(),
                       [&](const Side& s) { return SamePlane(s.plane, plane); });
}

/// Cuts a face at a brush's surface, and lets `inner(fragment, pieces)` decide what becomes of the parts inside.
template <typename Inner>
void CutAt(Face& face, const Brush& brush, Inner inner) {
    CutFragments(face, [&](const Fragment& fragment, std::vector<Fragment>& pieces) {
        PartedPolygon parts = PartBy(fragment.polygon, brush);
        for (Polygon& polygon : parts.outside) pieces.push_back(WithPolygon(fragment, std::move(polygon)));
        if (!parts.inside.empty()) inner(WithPolygon(fragment, std::move(parts.inside)), pieces);
    });
}

void RemoveInside(Face& face, const Brush& brush) {
    // Nothing is put back for the inside, so just the outer pieces survive.
    CutAt(face, brush, [](const Fragment&, std::vector<Fragment>&) {});
}

void ApplyPaint(Face& face, const RoomPaint& paint) {
    const float rise = face.plane.normal.z;
    // The upward part of the normal sorts faces into floors, ceilings and walls. A paint without a
    // material for that kind leaves the face alone.
    const Material* material = rise > kFloorNormal ? paint.floors : rise < -kFloorNormal ? paint.ceilings : paint.walls;
    if (!material) return;
    CutAt(face, paint.volume, [&](const Fragment& inside, std::vector<Fragment>& pieces) {
        // The mapping is made anew from the cut piece, so a fitted texture stretches over the
        // painted part and not the whole wall.
        pieces.push_back(MakeFragment(inside.polygon, face.plane.normal, material));
    });
}

/// Where two faces lie in one plane and look the same way, that of the later brush is drawn.
void YieldTo(Face& face, std::span<const Brush> laterBrushes) {
    for (const Brush& brush : laterBrushes) {
        if (brush.material->IsOpaque() && HasSideOn(brush, face.plane)) RemoveInside(face, brush);
    }
}

bool IsCovered(const Polygon& polygon, std::span<const Brush> brushes) {
    const Bounds bounds = BoundsOf(polygon);
    for (size_t i = 0; i < brushes.size(); ++i) {
        if (!brushes[i].material->IsOpaque() || !brushes[i].bounds.Overlaps(bounds)) continue;
        const PartedPolygon parts = PartBy(polygon, brushes[i]);
        if (parts.inside.empty()) continue;
        // What sticks out of this brush has to be covered by later ones. Earlier brushes held no
        // part of the polygon, so they need no second look, and the shrinking span ends the
        // recursion. Nothing sticking out counts as covered.
        return std::all_of(parts.outside.begin(), parts.outside.end(),
                           [&](const Polygon& rest) { return IsCovered(rest, brushes.subspan(i + 1)); });
    }
    return false;
}

/// Fragments that are only partly hidden stay whole: fewer pieces are cheaper than a little overdraw.
template <typename IsSeen>
void DropUnseen(std::vector<Face>& faces, IsSeen isSeen) {
    for (Face& face : faces) {
        std::erase_if(face.fragments, [&](const Fragment& fragment) {
            return !fragment.material->IsDrawn() ||
                   !isSeen(Moved(fragment.polygon, face.plane.normal * kViewingDistance));
        });
    }
    // Cutting can leave faces without fragments, and they stay in the list up to this point.
    std::erase_if(faces, [](const Face& face) { return face.fragments.empty(); });
}

void AddBrushFaces(std::span<const Brush> brushes, std::vector<Face>& faces) {
    for (size_t i = 0; i < brushes.size(); ++i) {
        for (const Side& side : brushes[i].sides) {
            faces.push_back({side.plane, {MakeFragment(side.polygon, side.plane.normal, side.material)}});
            // Handing on just the brushes after this one means that of two coinciding sides
            // exactly one gives way.
            YieldTo(faces.back(), brushes.subspan(i + 1));
        }
    }
}

void MarkFog(Face& face, const Brush& volume, int number) {
    CutAt(face, volume, [&](Fragment inside, std::vector<Fragment>& pieces) {
        // Where volumes overlap, the one marked last replaces the number.
        inside.fog = number;
        pieces.push_back(std::move(inside));
    });
}

}  // namespace

TextureMapping MapTexture(const Material& material, Vec3 normal, const Polygon& points) {
    auto [right, down] = AxesOf(normal);
    const Vec2 texels = TexelCounts(material);
    if (material.fit == TextureFit::kWorld) {
        // Without an offset, neighbouring faces continue the same pattern. An image 64 texels wide
        // at 0.5 units per texel repeats every 32 units.
        return {kVecZero, right / (texels.x * material.unitsPerTexel), down / (texels.y * material.unitsPerTexel)};
    }
    const bool isStrip = material.fit == TextureFit::kStrip;
    // A strip runs along the longer side: a face 16 wide and 128 high has its axes exchanged.
    if (isStrip && ExtentAlong(points, right).Size() < ExtentAlong(points, down).Size()) std::swap(right, down);
    const Extent across = ExtentAlong(points, right);
    const Extent upright = ExtentAlong(points, down);
    // The image fits once across the strip and repeats along it in its own proportions. On a strip
    // 16 units across, an image of 128 by 32 texels repeats every 64 units.
    if (isStrip) return {down * upright.low, right / (upright.Size() * texels.x / texels.y), down / upright.Size()};
    // Any other fit stretches one copy from the low corner to the high one, so the points must
    // have some extent both ways.
    return {right * across.low + down * upright.low, right / across.Size(), down / upright.Size()};
}

std::vector<Face> RoomFaces(const MapSource& map) {
    std::vector<Face> faces;
    for (const Brush& room : map.rooms) {
        for (const Side& side : room.sides) {
            Face face = {Flipped(side.plane)};
            // Rooms are seen from within, so the plane is flipped and the corners are reversed to
            // match it.
            face.fragments = {
                MakeFragment({side.polygon.rbegin(), side.polygon.rend()}, face.plane.normal, side.material)};
            for (const Brush& other : map.rooms) {
                // Of two rooms that share a wall, the later one draws it.
                if (&other > &room || !HasSideOn(other, side.plane)) RemoveInside(face, other);
            }
            if (!face.fragments.empty()) faces.push_back(std::move(face));
        }
    }
    return faces;
}

std::vector<Face> WorldFaces(const MapSource& map, std::vector<Face> faces) {
    const std::vector<Brush>& brushes = map.World().brushes;
    for (Face& face : faces) {
        // Paints run before the brush faces join the list, so they colour the rooms alone. Where
        // paints overlap, the later one shows.
        for (const RoomPaint& paint : map.paints) ApplyPaint(face, paint);
        YieldTo(face, brushes);
    }
    AddBrushFaces(brushes, faces);
    const std::vector<const Brush*> fogs = FogVolumes(map);
    for (Face& face : faces) {
        // A fragment's fog number is the position in the list from FogVolumes, so that order must
        // not change between uses.
        for (int number = 0; number < std::ssize(fogs); ++number) MarkFog(face, *fogs[number], number);
    }
    DropUnseen(faces, [&](const Polygon& polygon) {
        // It is enough that one room holds an uncovered part of the polygon just in front of the
        // fragment.
        return std::any_of(map.rooms.begin(), map.rooms.end(), [&](const Brush& room) {
            const Polygon inside = PartBy(polygon, room).inside;
            return !inside.empty() && !IsCovered(inside, brushes);
        });
    });
    return faces;
}

std::vector<Face> ModelFaces(const Entity& entity) {
    std::vector<Face> faces;
    AddBrushFaces(entity.brushes, faces);
    // Only the entity's own brushes can hide its faces here; rooms and world brushes are left out.
    DropUnseen(faces, [&](const Polygon& polygon) { return !IsCovered(polygon, entity.brushes); });
    return faces;
}

// The pointers lead into the map, which has to outlive the list.
std::vector<const Brush*> FogVolumes(const MapSource& map) {
    std::vector<const Brush*> volumes;
    for (const Brush& brush : map.World().brushes) {
        if (brush.material->contents & kContentsFog) volumes.push_back(&brush);
    }
    return volumes;
}

}  // namespace datagen
