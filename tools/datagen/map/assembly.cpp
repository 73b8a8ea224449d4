/*
 * Joins the map source, the drawn surfaces and the space tree into the lumps of one BSP file. The
 * entities go first: each one with a model adds its brushes and surfaces, then its text. The tree
 * follows, because its leaves list the brushes and surfaces of model 0 by number. Shaders and
 * planes are shared through maps that give out numbers on first use.
 */
#include "tools/datagen/map/assembly.h"

#include <algorithm>
#include <cmath>

#include "abi/world/trace.h"
#include "base/math/axis.h"
#include "base/math/bevels.h"
#include "base/text/numbers.h"
#include "base/text/text.h"

namespace datagen {
namespace {

// Boxes grow by this much before their leaves are looked up, so that something lying right on a
// boundary reaches the leaves on both sides.
constexpr float kLeafMargin = 1;
constexpr int32_t kNoSide = -1;

template <typename Record>
int32_t CountOf(const std::vector<Record>& records) {
    return static_cast<int32_t>(records.size());
}

/// The range of what was added to a lump since it held `first` records.
template <typename Record>
BspRange AddedSince(int32_t first, const std::vector<Record>& records) {
    return {first, CountOf(records) - first};
}

// Returns where the new records landed: 4 added to 10 give {10, 4}.
template <typename Record>
BspRange Append(std::vector<Record>& records, const std::vector<Record>& more) {
    records.insert(records.end(), more.begin(), more.end());
    return {CountOf(records) - CountOf(more), CountOf(more)};
}

// Rounds outwards, so the whole box never loses space: -0.5 to 0.5 becomes -1 to 1.
BspBox ToBox(const Bounds& bounds) {
    BspBox box;
    for (size_t axis = 0; axis < box.mins.size(); ++axis) {
        box.mins[axis] = B_FloatToInt(std::floor(bounds.mins[axis]));
        box.maxs[axis] = B_FloatToInt(std::ceil(bounds.maxs[axis]));
    }
    return box;
}

/// The sides of the bounding box first, then the brush's other sides, then the bevels of its edges.
std::vector<Side> SidesWithBevels(const Brush& brush) {
    std::vector<Side> sides;
    // Skips a plane that faces almost the same way as one already there, so the earlier one wins.
    // The material comes from the brush's own side that faces most nearly the same way, which
    // gives box sides and bevels one too. The brush must have a side.
    const auto add = [&](Vec3 normal, float dist) {
        const auto parallel = [&](const Side& side) { return Dot(side.plane.normal, normal) > kSameNormalCosine; };
        if (std::any_of(sides.begin(), sides.end(), parallel)) return;
        const auto alike = [&](const Side& a, const Side& b) {
            return Dot(a.plane.normal, normal) < Dot(b.plane.normal, normal);
        };
        sides.push_back(
            {B_MakePlane(normal, dist), std::max_element(brush.sides.begin(), brush.sides.end(), alike)->material});
    };
    // Gives -x, +x, -y, +y, -z, +z. AddFog relies on these being the first six. The negative side
    // flips the sign of its distance: a minimum of -8 becomes a distance of 8.
    for (size_t axis = 0; axis < kIdentityAxis.size(); ++axis) {
        add(kVecZero - kIdentityAxis[axis], -brush.bounds.mins[axis]);
        add(kIdentityAxis[axis], brush.bounds.maxs[axis]);
    }
    for (const Side& side : brush.sides) add(side.plane.normal, side.plane.dist);
    const std::vector<Vec3> corners = brush.Corners();
    // The edges run round the polygon, and the last corner pairs with the first. The corners of
    // the whole brush go along with each edge.
    for (const Side& side : brush.sides) {
        const Polygon& polygon = side.polygon;
        for (size_t i = 0; i < polygon.size(); ++i)
            B_ForEachEdgeBevel(polygon[i], polygon[(i + 1) % polygon.size()], corners, add);
    }
    return sides;
}

// Holds the file as it grows. It serves one call of Assemble, which moves the file out, and it
// keeps references to the map and the surfaces.
class Assembler {
public:
    Assembler(const MapSource& map, const SurfaceSet& surfaces) : map_(map), surfaces_(surfaces.surfaces) {}

    BspFile Assemble(const SpaceTree& tree) {
        // Must come before the tree, which reads model 0 and the brush bounds.
        for (size_t entity = 0; entity < map_.entities.size(); ++entity) AddEntity(entity);
        AddTree(tree);
        return std::move(file_);
    }

private:
    int32_t ShaderNumber(const Material* material) {
        // The number offered is the place that a new record would take. If the material is known,
        // the offer is dropped and the old number returned. Materials are told apart by address,
        // not by name.
        const auto [entry, isNew] = shaderNumbers_.emplace(material, CountOf(file_.shaders));
        if (isNew) {
            file_.shaders.push_back({{}, material->surfaceFlags, material->contents});
            B_CopyPadded(file_.shaders.back().name, material->name);
        }
        return entry->second;
    }

    int32_t PlaneNumber(Vec3 normal, float dist) {
        // Planes are shared on exactly equal values; a tiny difference makes a new record.
        const auto [entry, isNew] =
            planeNumbers_.emplace(std::array{normal.x, normal.y, normal.z, dist}, CountOf(file_.planes));
        if (isNew) file_.planes.push_back({normal, dist});
        return entry->second;
    }

    void AddBrush(const Brush& brush, Vec3 origin) {
        const int32_t first = CountOf(file_.brushSides);
        for (const Side& side : SidesWithBevels(brush)) {
            // Moves the plane into the entity's frame: a side at x = 100 of an entity with its
            // origin at x = 96 gets the distance 4.
            const int32_t plane = PlaneNumber(side.plane.normal, -side.plane.DistanceTo(origin));
            file_.brushSides.push_back({plane, ShaderNumber(side.material)});
        }
        file_.brushes.push_back({AddedSince(first, file_.brushSides), ShaderNumber(brush.material)});
        // Added in step with the brushes, so one number serves both lists. These bounds are not
        // moved by the origin.
        brushBounds_.push_back(brush.bounds);
    }

    /// For the brush that was added last. The fog's surface is the one side of it that is drawn, if there is one.
    void AddFog(const Brush& brush) {
        BspFog fog = {{}, CountOf(file_.brushes) - 1, kNoSide};
        B_CopyPadded(fog.shader, brush.material->name);
        // The same call as in AddBrush, so a number in this list is also the side's number within
        // the brush.
        const std::vector<Side> sides = SidesWithBevels(brush);
        for (int32_t i = 0; i < kBspAxialSides; ++i) {
            // A point one unit outside this side, level with the centre. With the centre 32 behind
            // the side, it lies 33 along the normal. If that point is in a room, the side is open.
            const Vec3 beyond =
                brush.bounds.Center() + sides[i].plane.normal * (1 - sides[i].plane.DistanceTo(brush.bounds.Center()));
            if (!map_.InRoom(beyond)) continue;
            if (fog.visibleSide != kNoSide) Fail(brush.where, "a fog volume may be open on one side only");
            fog.visibleSide = i;
        }
        file_.fogs.push_back(fog);
    }

    void AddSurface(const Surface& surface, Vec3 origin) {
        BspSurface record = surface.record;
        record.shader = ShaderNumber(surface.material);
        record.vertices = Append(file_.vertices, surface.vertices);
        record.indexes = Append(file_.indexes, surface.indexes);
        // The new vertices are the last in the lump, so the tail from the first of them is just
        // this surface. The indexes need no change, as they count from the surface's own first
        // vertex.
        for (BspVertex& vertex : std::span(file_.vertices).subspan(record.vertices.first)) vertex.position -= origin;
        // A patch keeps two points in its first vectors, and these move with the vertices. Other
        // kinds keep their vectors as they are.
        if (record.kind == BspSurfaceKind::kPatch)
            record.vectors = {record.vectors[0] - origin, record.vectors[1] - origin, kVecZero};
        file_.surfaces.push_back(record);
    }

    BspModel MakeModel(size_t number) {
        const Entity& entity = map_.entities[number];
        const int32_t firstBrush = CountOf(file_.brushes);
        const int32_t firstSurface = CountOf(file_.surfaces);
        Bounds bounds = Bounds::Empty();
        // Model 0 also takes the rock, ahead of its own brushes.
        if (number == 0) {
            for (const Brush& brush : map_.rock) AddBrush(brush, kVecZero);
        }
        for (const Brush& brush : entity.brushes) {
            AddBrush(brush, entity.origin);
            if (number == 0 && (brush.material->contents & kContentsFog)) AddFog(brush);
        }
        // Takes in the brushes added since this model began, the rock included.
        for (const Bounds& brush : std::span(brushBounds_).subspan(firstBrush)) bounds.Include(brush);
        for (const Surface& surface : surfaces_) {
            if (surface.entity != number) continue;
            AddSurface(surface, entity.origin);
            bounds.Include(surface.Box());
        }
        // The bounds were gathered in the world's frame and are moved into the entity's here.
        return {bounds.Moved(-entity.origin), AddedSince(firstSurface, file_.surfaces),
                AddedSince(firstBrush, file_.brushes)};
    }

    /// For the model that was added last.
    void AddAdvertisement(const Entity& entity, const std::string& modelName) {
        const std::span<const BspSurface> drawn = BspSlice(file_.surfaces, file_.models.back().surfaces);
        BspAdvertisement cell = {B_TextToInt(entity.Key("cellId"))};
        // The corners are copied one for one, so the model must have a single surface with exactly
        // as many vertices as there are corners.
        if (drawn.size() != 1 || drawn[0].vertices.count != std::ssize(cell.corners)) {
            Fail(entity.where, "an advertisement must draw just one rectangle");
        }
        cell.normal = drawn[0].vectors.back();
        // AddSurface has already moved these positions, so the corners are relative to the
        // entity's origin.
        for (size_t i = 0; i < cell.corners.size(); ++i)
            cell.corners[i] = file_.vertices[drawn[0].vertices.first + i].position;
        B_CopyPadded(cell.model, modelName);
        file_.advertisements.push_back(cell);
    }

    void AddEntity(size_t number) {
        const Entity& entity = map_.entities[number];
        auto keys = entity.keys;
        // The first entity gets a model even without brushes, so model 0 is the world.
        if (number == 0 || entity.HasModel()) {
            if (CountOf(file_.models) == kMaxInlineModels) Fail(entity.where, "more than %d models", kMaxInlineModels);
            // Named before the model is added, when the count is still its own number: the second
            // model is "*1". The world gets no such key.
            const std::string modelName = Format("*%d", CountOf(file_.models));
            file_.models.push_back(MakeModel(number));
            if (number > 0) keys.emplace_back("model", modelName);
            if (entity.Key("classname") == "advertisement") AddAdvertisement(entity, modelName);
        }
        file_.entities += "{\n";
        for (const auto& [key, value] : keys) file_.entities += Format("\"%s\" \"%s\"\n", key.c_str(), value.c_str());
        file_.entities += "}\n";
    }

    void AddTree(const SpaceTree& tree) {
        // Nodes and leaves keep the tree's order, so the child numbers stay right.
        for (const SpaceTree::Node& node : tree.nodes) {
            file_.nodes.push_back({PlaneNumber(node.plane.normal, node.plane.dist), node.children, ToBox(node.bounds)});
        }
        // A leaf's list must be one unbroken range of the shared lump, so the numbers are gathered
        // by leaf first and joined below. What reaches two leaves is listed in both.
        std::vector<std::vector<int32_t>> leafSurfaces(tree.leaves.size());
        std::vector<std::vector<int32_t>> leafBrushes(tree.leaves.size());
        // Uses the number in the file as the place in the given list, so the surfaces of entity 0
        // must come first there.
        for (int32_t i = 0; i < file_.models[0].surfaces.count; ++i) {
            tree.ForLeavesIn(surfaces_[i].Box().Grown(kLeafMargin), [&](int32_t leaf) {
                // Leaves without a cluster get no surfaces, but the next loop still gives them
                // their brushes.
                if (tree.leaves[leaf].cluster >= 0) leafSurfaces[leaf].push_back(i);
            });
        }
        for (int32_t i = 0; i < file_.models[0].brushes.count; ++i) {
            tree.ForLeavesIn(brushBounds_[i].Grown(kLeafMargin), [&](int32_t leaf) { leafBrushes[leaf].push_back(i); });
        }
        for (size_t i = 0; i < tree.leaves.size(); ++i) {
            const SpaceTree::Leaf& leaf = tree.leaves[i];
            file_.leaves.push_back({leaf.cluster, leaf.area, ToBox(leaf.bounds),
                                    Append(file_.leafSurfaces, leafSurfaces[i]),
                                    Append(file_.leafBrushes, leafBrushes[i])});
        }
    }

    const MapSource& map_;
    const std::vector<Surface>& surfaces_;
    BspFile file_;
    // From a material to its place in the shader lump.
    std::map<const Material*, int32_t> shaderNumbers_;
    // Keyed by the normal's three parts and the distance.
    std::map<std::array<float, 4>, int32_t> planeNumbers_;
    std::vector<Bounds> brushBounds_;  ///< In the world's frame.
};

}  // namespace

BspFile AssembleMap(const MapSource& map, const SpaceTree& tree, const SurfaceSet& surfaces) {
    return Assembler(map, surfaces).Assemble(tree);
}

}  // namespace datagen
