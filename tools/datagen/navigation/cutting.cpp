// Space is cut by upright planes first, into columns, and by floors and ceilings last. So each cell has one floor under
// all of it, or none. Only where there is a clear layer above all floors is a level cut made early: it keeps lamps,
// beams and upper storeys from cutting up the floor under them.

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/math/axis.h"
#include "tools/datagen/navigation/cells.h"

namespace datagen {
namespace {

/// How far beside a surface one looks to learn what is there.
constexpr float kProbeDistance = 0.25f;
constexpr float kLeastBoundaryArea = 0.01f;

/// An early level cut leaves room for a jump, and falls on a grid so that neighbours can be merged.
constexpr float kHeadroom = 48;
constexpr float kLevelGrid = 16;
constexpr float kFloorGrid = kLongestFloor / 2;
/// Planes along the axes leave tidier cells than slanted ones of the same size.
constexpr float kAxialPreference = 8;

/// A surface across which the kind of place changes.
struct Boundary {
    Polygon polygon;
    int plane;
    bool isGround;
    /// The heights at which it forbids an early level cut.
    std::optional<Extent> keptWhole;
};
using Boundaries = std::vector<Boundary>;

/// The parts of a side that look into open space.
std::vector<Polygon> ExposedParts(const Side& side, const std::vector<Brush>& solids, const MapSource& map) {
    const Vec3 lift = side.plane.normal * kProbeDistance;
    std::vector<Polygon> parts = {Moved(side.polygon, lift)};
    const Bounds bounds = BoundsOf(parts.front());
    for (const Brush& solid : solids) {
        const auto isClear = [&](const Polygon& part) { return IsClearOf(part, solid); };
        if (!solid.bounds.Overlaps(bounds) || std::all_of(parts.begin(), parts.end(), isClear)) continue;
        for (const Polygon& part : std::exchange(parts, {})) {
            for (Polygon& outside : PartBy(part, solid).outside) parts.push_back(std::move(outside));
        }
    }
    std::erase_if(
        parts, [&](const Polygon& part) { return AreaOf(part) < kLeastBoundaryArea || !map.InRoom(CenterOf(part)); });
    for (Polygon& part : parts) part = Moved(std::move(part), -lift);
    return parts;
}

Boundaries FindBoundaries(const Obstacles& obstacles, PlaneTable& planes) {
    Boundaries boundaries;
    const auto add = [&](const Side& side, const std::vector<Brush>& solids, bool isGround,
                         std::optional<Extent> keptWhole) {
        for (Polygon& part : ExposedParts(side, solids, obstacles.map)) {
            boundaries.push_back({std::move(part), planes.Number(side.plane), isGround, keptWhole});
        }
    };
    for (const Brush& solid : obstacles.toCrouching) {
        for (const Side& side : solid.sides) add(side, obstacles.toCrouching, IsGround(side.plane.normal), {});
    }
    for (const Brush& solid : obstacles.toStanding) {
        for (const Side& side : solid.sides) {
            if (!IsGround(side.plane.normal)) add(side, obstacles.toStanding, false, {});
        }
    }
    for (const Volume& volume : obstacles.volumes) {
        const Extent depth = {volume.shape.bounds.mins.z, volume.shape.bounds.maxs.z};
        for (const Side& side : volume.shape.sides)
            add(side, obstacles.toCrouching, false, volume.liquid ? std::optional(depth) : std::nullopt);
    }
    return boundaries;
}

bool Covers(const Polygon& polygon, Vec3 normal, Vec3 point) {
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec3 inward = Normalized(Cross(polygon[(i + 1) % polygon.size()] - polygon[i], normal));
        if (Dot(point - polygon[i], inward) < -kOnPlane) return false;
    }
    return true;
}

class Cutter {
public:
    Cutter(const Obstacles& obstacles, CellTree& tree) : obstacles_(obstacles), tree_(tree) {}

    /// Returns the child that stands for the region.
    int Cut(const Brush& region, Boundaries boundaries) {
        if (boundaries.empty()) return MakeCell(region);
        const int number = ChoosePlane(region, boundaries) & ~1;
        const ClipPlane plane = tree_.planes[number];
        std::erase_if(boundaries, [&](const Boundary& boundary) { return (boundary.plane & ~1) == number; });
        const std::optional<Brush> front = BackPart(region, Flipped(plane));
        const std::optional<Brush> back = BackPart(region, plane);
        if (!front || !back) return Cut(region, std::move(boundaries));

        const size_t node = tree_.nodes.size();
        tree_.nodes.emplace_back();
        const int frontChild = Cut(*front, InFront(boundaries, plane));
        const int backChild = Cut(*back, InFront(boundaries, Flipped(plane)));
        tree_.nodes[node] = {number, {frontChild, backChild}};
        return static_cast<int>(node);
    }

private:
    static Boundaries InFront(const Boundaries& boundaries, const ClipPlane& plane) {
        Boundaries parts;
        for (const Boundary& boundary : boundaries) {
            Polygon part = FrontPart(boundary.polygon, plane);
            if (!part.empty())
                parts.push_back({std::move(part), boundary.plane, boundary.isGround, boundary.keptWhole});
        }
        return parts;
    }

    static bool Divides(const ClipPlane& plane, const Brush& region) {
        return BackPart(region, plane) && BackPart(region, Flipped(plane));
    }

    Vec3 NormalOf(const Boundary& boundary) const { return tree_.planes[boundary.plane].normal; }

    int MakeCell(const Brush& region) {
        const PlaceKind kind = obstacles_.KindAt(CenterOf(region.Corners()));
        if (!kind.presence) return 0;
        const bool grounded = std::any_of(region.sides.begin(), region.sides.end(), [&](const Side& side) {
            return IsGround(-side.plane.normal) &&
                   !obstacles_.KindAt(CenterOf(side.polygon) - kVecUp * kProbeDistance).presence;
        });
        tree_.cells.push_back({region, kind, grounded});
        return 1 - static_cast<int>(tree_.cells.size());
    }

    int ChoosePlane(const Brush& region, const Boundaries& boundaries) {
        if (const std::optional<ClipPlane> level = ClearLevel(boundaries); level && Divides(*level, region))
            return tree_.planes.Number(*level);
        if (const auto wall =
                Largest(boundaries, [&](const Boundary& boundary) { return IsUpright(NormalOf(boundary)); }))
            return *wall;
        if (const std::optional<ClipPlane> grid = GridLine(boundaries); grid && Divides(*grid, region))
            return tree_.planes.Number(*grid);
        if (const std::optional<int> fence = FenceAroundFloor(region, boundaries)) return *fence;
        if (const auto floor = Largest(boundaries, [](const Boundary& boundary) { return boundary.isGround; }))
            return *floor;
        return *Largest(boundaries, [](const Boundary&) { return true; });
    }

    /// The plane that holds the most of the boundaries that pass the test.
    std::optional<int> Largest(const Boundaries& boundaries, auto test) const {
        std::map<int, float> sizes;
        for (const Boundary& boundary : boundaries) {
            const bool isAxial = B_PlaneTypeOf(Abs(NormalOf(boundary))) != kPlaneNotAxial;
            if (test(boundary))
                sizes[boundary.plane & ~1] += AreaOf(boundary.polygon) * (isAxial ? kAxialPreference : 1);
        }
        if (sizes.empty()) return std::nullopt;
        return std::max_element(sizes.begin(), sizes.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }

    /// The lowest level that is well above some floor and near none, when there is something over it to keep away.
    std::optional<ClipPlane> ClearLevel(const Boundaries& boundaries) const {
        std::vector<Extent> forbidden;
        float highestStart = -kWorldReach;
        for (const Boundary& boundary : boundaries) {
            const Extent heights = ExtentAlong(boundary.polygon, kVecUp);
            if (boundary.isGround) forbidden.push_back(heights);
            if (boundary.keptWhole) forbidden.push_back(*boundary.keptWhole);
            if (heights.Size() > kOnPlane) highestStart = std::max(highestStart, heights.low);
        }
        if (forbidden.empty()) return std::nullopt;
        std::sort(forbidden.begin(), forbidden.end(), [](Extent a, Extent b) { return a.low < b.low; });

        float level = forbidden.front().low;
        for (const Extent heights : forbidden) {
            if (heights.low > level + 1) break;
            level = std::max(level, std::ceil((heights.high + kHeadroom - kOnPlane) / kLevelGrid) * kLevelGrid);
        }
        return highestStart > level - kOnPlane ? std::optional(B_MakePlane(kVecUp, level)) : std::nullopt;
    }

    /// A plane across the middle of the floors, when they are too long.
    static std::optional<ClipPlane> GridLine(const Boundaries& boundaries) {
        Bounds floors = Bounds::Empty();
        for (const Boundary& boundary : boundaries) {
            if (boundary.isGround) floors.Include(BoundsOf(boundary.polygon));
        }
        const size_t axis = floors.Size().y > floors.Size().x;
        if (floors.IsEmpty() || floors.Size()[axis] <= kLongestFloor) return std::nullopt;
        return B_MakePlane(kIdentityAxis[axis], B_Round(floors.Center()[axis] / kFloorGrid) * kFloorGrid);
    }

    /// An upright plane through an edge at which a floor ends inside the region, as it does where its slope changes.
    std::optional<int> FenceAroundFloor(const Brush& region, const Boundaries& boundaries) {
        for (const Boundary& floor : boundaries) {
            if (!floor.isGround) continue;
            for (size_t i = 0; i < floor.polygon.size(); ++i) {
                const Vec3 from = floor.polygon[i];
                const Vec3 to = floor.polygon[(i + 1) % floor.polygon.size()];
                const Vec3 beyond =
                    Lerp(from, to, 0.5f) + Normalized(Cross(NormalOf(floor), to - from)) * kProbeDistance;
                const auto goesOn = [&](const Boundary& other) {
                    return other.plane == floor.plane && Covers(other.polygon, NormalOf(floor), beyond);
                };
                if (Distance(from, to) < 1 || !region.Contains(beyond) ||
                    std::any_of(boundaries.begin(), boundaries.end(), goesOn))
                    continue;

                const Vec3 normal = Snapped(Normalized(Cross(kVecUp, to - from)));
                const int fence = tree_.planes.Number(B_MakePlane(Normalized(normal), Dot(Normalized(normal), from)));
                if (Divides(tree_.planes[fence], region)) return fence;
            }
        }
        return std::nullopt;
    }

    const Obstacles& obstacles_;
    CellTree& tree_;
};

}  // namespace

CellTree CutIntoCells(const Obstacles& obstacles) {
    CellTree tree;
    Bounds bounds = Bounds::Empty();
    for (const Brush& room : obstacles.map.rooms) bounds.Include(room.bounds);
    const int root = Cutter(obstacles, tree).Cut(BrushAround(bounds).value(), FindBoundaries(obstacles, tree.planes));
    if (root != kAasRootNode) Fail(obstacles.map.World().where, "no player fits into the map");
    return tree;
}

}  // namespace datagen
