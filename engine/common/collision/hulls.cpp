/*
 * Turns the brushes and curved patches of a map into convex hulls that sweeps can search. A
 * builder takes the models in file order, appends sides, hulls and facets to the shared arrays of
 * the HullSet, and collects a box-tree item for each hull; the tree made from those items
 * completes the model. Hulls name their sides and facets by position in these arrays, so entries
 * keep their places while the build runs. One count of work runs on through all the models and
 * ends the build when the map names too much.
 */
#include "engine/common/collision/hulls.h"

#include "abi/world/contents.h"
#include "abi/world/patch_mesh.h"
#include "base/math/axis.h"
#include "base/math/bevels.h"

namespace {

constexpr size_t kMaxSides = 1 << 22;
/// Records that the models name, counted each time: a hostile file may name the same ones again and again.
constexpr int64_t kMaxWork = 1 << 22;
constexpr float kUnbounded = 1e9f;
constexpr float kModelMargin = 1;

/// How far the facets may stray from the curve that is drawn.
constexpr float kPatchTolerance = 1;
constexpr float kFlatQuadTolerance = 0.02f;
constexpr float kLeastDoubleArea = 0.01f;

/// Zero for a triangle without area.
Vec3 TriangleNormal(Vec3 a, Vec3 b, Vec3 c) {
    // With this order of factors, corners (0,0,0), (0,1,0), (1,0,0) give (0,0,1): the normal
    // points to where the corners appear clockwise. Its length before normalising is twice the
    // triangle's area.
    Vec3 normal = Cross(c - a, b - a);
    return B_VecNormalize(normal) < kLeastDoubleArea ? kVecZero : normal;
}

bool IsFlatAndConvex(const std::array<Vec3, 4>& quad) {
    const Vec3 normal = TriangleNormal(quad[0], quad[1], quad[2]);
    for (size_t i = 0; i < quad.size(); ++i) {
        // The triangle at each corner must face the same way as the first. A corner without area
        // gives a zero normal, so it fails here too and the cell is split into triangles.
        if (Dot(normal, TriangleNormal(quad[i], quad[(i + 1) % 4], quad[(i + 2) % 4])) <= 0) return false;
    }
    return B_AbsFloat(Dot(normal, quad[3] - quad[0])) < kFlatQuadTolerance;
}

/// The box that a brush's axial sides give it.
Bounds BoundsOfSides(std::span<const HullSide> sides) {
    // A direction without an axial side stays practically unbounded, so the box may be too large
    // but does not cut anything off.
    Bounds bounds = Bounds::Around(kVecZero, kUnbounded);
    for (const HullSide& side : sides) {
        for (int axis = 0; axis < 3; ++axis) {
            if (side.plane.normal == kIdentityAxis[axis]) bounds.maxs[axis] = side.plane.dist;
            // A side facing down an axis bounds it from below with the sign turned: normal
            // (-1,0,0) and dist 16 mean x >= -16.
            if (side.plane.normal == -kIdentityAxis[axis]) bounds.mins[axis] = -side.plane.dist;
        }
    }
    return bounds;
}

class HullBuilder {
public:
    HullBuilder(const BspFile& file, HullSet& set) : file_(file), set_(set) {}

    bool AddModel(const BspModel& model) {
        for (const BspBrush& brush : BspSlice(file_.brushes, model.brushes)) {
            if (!Spend(brush.sides.count)) return false;
            AddBrush(brush);
        }
        for (int32_t i = 0; i < model.surfaces.count; ++i) {
            if (!Spend(0) || !AddPatch(model.surfaces.first + i)) return false;
        }
        set_.models.push_back({model.bounds.Grown(kModelMargin), BoxTree(std::move(items_))});
        // A vector that was moved from has unspecified contents, so it is cleared before the next
        // model collects its items.
        items_.clear();
        return true;
    }

private:
    bool Spend(int64_t records) {
        // The extra one makes empty brushes and skipped surfaces cost something as well, so that
        // naming them endlessly still reaches the limit.
        work_ += records + 1;
        return work_ <= kMaxWork && set_.sides.size() <= kMaxSides;
    }

    /// Makes a hull of the sides from `firstSide` on.
    void CloseHull(size_t firstSide, int32_t contents, int32_t facet) {
        // Takes all sides up to the end of the array, so one hull must be closed before sides of
        // the next are added.
        const BspRange sides = {static_cast<int32_t>(firstSide), static_cast<int32_t>(set_.sides.size() - firstSide)};
        // The number of hulls before the push below is the new hull's number, so the item has to
        // be made first.
        items_.push_back(
            {BoundsOfSides(BspSlice(set_.sides, sides)), static_cast<int32_t>(set_.hulls.size()), contents});
        set_.hulls.push_back({sides, contents, facet});
    }

    void AddBrush(const BspBrush& brush) {
        // A hull without sides would hold every point, and CM_ClipToHull would report any move as
        // starting inside it.
        if (brush.sides.count == 0) return;
        const size_t firstSide = set_.sides.size();
        for (const BspBrushSide& side : BspSlice(file_.brushSides, brush.sides)) {
            set_.sides.push_back({file_.planes[side.plane], file_.shaders[side.shader].surfaceFlags});
        }
        CloseHull(firstSide, file_.shaders[brush.shader].contents, kNoFacet);
    }

    bool AddPatch(int32_t number) {
        const BspSurface& surface = file_.surfaces[number];
        const BspShader& shader = file_.shaders[surface.shader];
        if (surface.kind != BspSurfaceKind::kPatch || shader.contents == 0) return true;
        if (shader.surfaceFlags & kSurfaceNonSolid) return true;

        const std::span<const BspVertex> control = BspSlice(file_.vertices, surface.vertices);
        const PatchPointGrid mesh = Patch_Tessellate(
            {surface.patchWidth, surface.patchHeight, {control.begin(), control.end()}}, kPatchTolerance);
        for (int row = 0; row + 1 < mesh.height; ++row) {
            for (int column = 0; column + 1 < mesh.width; ++column) {
                AddCell({mesh.At(column, row).position, mesh.At(column, row + 1).position,
                         mesh.At(column + 1, row + 1).position, mesh.At(column + 1, row).position},
                        number);
            }
        }
        return Spend(std::ssize(control) + std::ssize(mesh.vertices));
    }

    void AddCell(const std::array<Vec3, 4>& quad, int32_t surface) {
        // A bent or concave cell becomes two triangles that share the diagonal from corner 0 to
        // corner 2, which leaves no gap between them.
        if (IsFlatAndConvex(quad)) return AddFacet(quad, surface);
        AddFacet(std::array{quad[0], quad[1], quad[2]}, surface);
        AddFacet(std::array{quad[0], quad[2], quad[3]}, surface);
    }

    void AddFacet(std::span<const Vec3> corners, int32_t surface) {
        const Vec3 normal = TriangleNormal(corners[0], corners[1], corners[2]);
        if (normal == kVecZero) return;
        const BspShader& shader = file_.shaders[file_.surfaces[surface].shader];
        const size_t firstSide = set_.sides.size();
        const auto addSide = [&](Vec3 direction, float dist) {
            // Looks only at this hull's own sides. The first of two nearly equal directions stays,
            // so the order of the calls below matters.
            for (size_t i = firstSide; i < set_.sides.size(); ++i) {
                if (Dot(set_.sides[i].plane.normal, direction) > kSameNormalCosine) return;
            }
            set_.sides.push_back({{direction, dist}, shader.surfaceFlags});
        };
        const auto addTouchingSide = [&](Vec3 direction) { addSide(direction, B_Support(corners, direction)); };

        // The axial sides come first because BoundsOfSides recognises exact axis normals only; a
        // facet normal that is almost axial must not take their place.
        for (const Vec3 axis : kIdentityAxis) {
            addTouchingSide(-axis);
            addTouchingSide(axis);
        }
        addTouchingSide(normal);
        // Together with the side before it this leaves no thickness: a facet lying level at z = 64
        // gets dists 64 and -64.
        addTouchingSide(-normal);
        Facet facet = {.surface = surface};
        for (size_t i = 0; i < corners.size(); ++i) {
            const Vec3 next = corners[(i + 1) % corners.size()];
            // Points out of the facet, within its plane: with normal (0,0,1), the edge from
            // (0,0,0) to (0,1,0) gets a side facing (-1,0,0).
            addTouchingSide(Normalized(Cross(normal, next - corners[i])));
            // Sweeps push each plane outwards by the mover's reach, and at sharp edges the pushed
            // planes meet too far out. The bevels cut that excess off.
            B_ForEachEdgeBevel(corners[i], next, corners, addSide);
            facet.corners.push_back(corners[i]);
        }
        CloseHull(firstSide, shader.contents, static_cast<int32_t>(set_.facets.size()));
        set_.facets.push_back(facet);
    }

    const BspFile& file_;
    HullSet& set_;
    std::vector<BoxTree::Item> items_;
    int64_t work_ = 0;
};

}  // namespace

// On failure the set keeps what was built so far, so the caller must not use it.
bool CM_BuildHulls(const BspFile& file, HullSet& set) {
    HullBuilder builder(file, set);
    for (const BspModel& model : file.models) {
        if (!builder.AddModel(model)) return false;
    }
    return true;
}
