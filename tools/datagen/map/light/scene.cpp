/*
 * Flattens the surfaces of a map into triangles and answers rays and point queries against the
 * map. The constructor fills the triangle list first and then builds a box tree whose item numbers
 * are positions in that list, so the list must keep its order from then on. Rays find candidates
 * through this tree and are then tested exactly, while the test for open space uses two other
 * trees, over brushes. The scene refers to the map and points at its surfaces, so both must stay
 * in place while it is used.
 */
#include "tools/datagen/map/light/scene.h"

namespace datagen {
namespace {

constexpr float kPatchTolerance = 0.5f;
/// Triangles are taken a little larger than they are, so that no ray slips between two.
constexpr float kEdgeOverlap = 1e-4f;
constexpr float kBoxMargin = 0.05f;
constexpr float kHoleAlpha = 0.5f;

template <typename Wanted>
BoxTree TreeOf(const std::vector<Brush>& brushes, Wanted wanted) {
    std::vector<BoxTree::Item> items;
    for (int32_t i = 0; i < std::ssize(brushes); ++i) {
        // The item keeps the brush's place in the whole list, not its place among the wanted ones,
        // because AnyContains indexes the whole list with it.
        if (wanted(brushes[i])) items.push_back({brushes[i].bounds, i});
    }
    return BoxTree(std::move(items));
}

bool AnyContains(const BoxTree& tree, const std::vector<Brush>& brushes, Vec3 point) {
    bool found = false;
    tree.Touching({point, point}, kMaskAll, [&](int32_t index) { found = found || brushes[index].Contains(point); });
    return found;
}

bool HasHoles(const Material& material) { return (material.surfaceFlags & kSurfaceAlphaShadow) && material.image; }

int32_t KindsOf(const Surface& surface) {
    // A picture with holes counts as shadowing even if its contents are not opaque. Cast then
    // decides at each hit whether the ray meets a hole.
    const bool shadows = surface.entity == 0 && (surface.material->IsOpaque() || HasHoles(*surface.material));
    return Scene::kVisible | (shadows ? Scene::kShadowing : 0);
}

std::optional<RayHit> Intersect(const Scene::Triangle& triangle, Vec3 start, Vec3 direction, float reach) {
    const Vec3 first = triangle.corners[1] - triangle.corners[0];
    const Vec3 second = triangle.corners[2] - triangle.corners[0];
    // The normal points to the side from which the corners run clockwise, and `approach` is
    // positive for a ray that comes from that side.
    const Vec3 normal = Cross(second, first);
    const float approach = -Dot(direction, normal);
    const Vec3 offset = start - triangle.corners[0];
    const float distance = Dot(offset, normal) / approach;
    // A ray parallel to the triangle divides by zero. Written this way round, the test also turns
    // away a NaN.
    if (!(distance > 0 && distance < reach)) return std::nullopt;

    const Vec3 turn = Cross(offset, direction) / approach;
    const float u = -Dot(second, turn);
    const float v = Dot(first, turn);
    if (u < -kEdgeOverlap || v < -kEdgeOverlap || u + v > 1 + kEdgeOverlap) return std::nullopt;
    const auto blend = [&](const std::array<Vec2, 3>& at) { return at[0] * (1 - u - v) + at[1] * u + at[2] * v; };
    return RayHit{triangle.surface, distance, approach > 0, blend(triangle.st), blend(triangle.lightmap)};
}

}  // namespace

Scene::Scene(const MapSource& map, const SurfaceSet& surfaces)
    : map_(map),
      roomTree_(TreeOf(map.rooms, [](const Brush&) { return true; })),
      brushTree_(TreeOf(map.World().brushes, [](const Brush& brush) { return brush.material->IsOpaque(); })) {
    for (const Surface& surface : surfaces.surfaces) {
        if (surface.record.kind == BspSurfaceKind::kPatch) AddPatch(surface);
        const auto vertex = [&](size_t index) { return surface.vertices[surface.indexes[index]]; };
        for (size_t i = 0; i < surface.indexes.size(); i += 3)
            AddTriangle(surface, vertex(i), vertex(i + 1), vertex(i + 2));
    }
    std::vector<BoxTree::Item> items;
    for (const Triangle& triangle : triangles_) {
        const Bounds bounds = BoundsOf({triangle.corners.begin(), triangle.corners.end()});
        // A triangle that lies in an axis plane has a flat box, and the margin gives it some
        // thickness.
        items.push_back({bounds.Grown(kBoxMargin), static_cast<int32_t>(items.size()), KindsOf(*triangle.surface)});
    }
    triangleTree_ = BoxTree(std::move(items));
}

void Scene::AddTriangle(const Surface& surface, const BspVertex& a, const BspVertex& b, const BspVertex& c) {
    triangles_.push_back(
        {{a.position, b.position, c.position}, {a.st, b.st, c.st}, {a.lightmap, b.lightmap, c.lightmap}, &surface});
}

void Scene::AddPatch(const Surface& surface) {
    const PatchPointGrid mesh =
        Patch_Tessellate({surface.record.patchWidth, surface.record.patchHeight, surface.vertices}, kPatchTolerance);
    for (int row = 0; row + 1 < mesh.height; ++row) {
        for (int column = 0; column + 1 < mesh.width; ++column) {
            AddTriangle(surface, mesh.At(column, row), mesh.At(column, row + 1), mesh.At(column + 1, row + 1));
            AddTriangle(surface, mesh.At(column, row), mesh.At(column + 1, row + 1), mesh.At(column + 1, row));
        }
    }
}

std::optional<RayHit> Scene::Cast(Vec3 start, Vec3 direction, float reach, Kinds kinds) const {
    std::optional<RayHit> nearest;
    triangleTree_.Along(start, direction, kVecZero, kinds, reach, [&](int32_t index) {
        const std::optional<RayHit> hit = Intersect(triangles_[index], start, direction, reach);
        if (!hit) return;
        const Material& material = *hit->surface->material;
        // Leaving before `reach` is lowered lets the ray go on to what lies behind the hole.
        if (HasHoles(material) && material.image->Sample(hit->st).a < kHoleAlpha) return;
        nearest = hit;
        // Intersect sees the lowered reach from now on, so a later candidate counts only if it is
        // nearer, in whatever order the tree visits them.
        reach = hit->distance;
    });
    return nearest;
}

bool Scene::IsOpen(Vec3 point) const {
    // Only brushes of the world are looked at, so a point inside another entity's brush can still
    // be open.
    return AnyContains(roomTree_, map_.rooms, point) && !AnyContains(brushTree_, map_.World().brushes, point);
}

}  // namespace datagen
