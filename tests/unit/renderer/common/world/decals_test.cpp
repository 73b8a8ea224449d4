/*
 * The tests compare RE_ClipDecalFragments with a slow reference clipper and expect the same points
 * and fragments down to the last bit. The reference builds bounds and cutting planes from the
 * mark's outline, walks the node tree to gather surfaces, then cuts their triangles plane by plane
 * into one result. Results are compared in order, so the tree walk, the plane order and the
 * arithmetic are all part of what is checked. A map must be loaded before the reference runs,
 * because it reads the global world.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/math/axis.h"
#include "base/math/scalar.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/decals.h"
#include "renderer/common/world/triangles.h"
#include "renderer/common/world/world.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

constexpr int kMaxPoints = 384;
constexpr int kMaxFragments = 128;

struct Fragments {
    std::vector<Vec3> points;
    std::vector<DecalFragment> fragments;

    /// Bit for bit: the points must be those that the same cuts make.
    bool operator==(const Fragments& other) const {
        return std::ranges::equal(points, other.points, SameBits) &&
               std::ranges::equal(fragments, other.fragments, SameBits);
    }

    // Comparing bytes tells 0.0 from -0.0, which == would call equal. It suits types without
    // padding, since padding bytes need not match.
    static constexpr auto SameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
};

/// The plain way: every triangle of every surface found is cut by every plane, with nothing passed over early.
class PlainDecal {
public:
    PlainDecal(std::span<const Vec3> corners, Vec3 projection, int maxPoints, int maxFragments)
        : direction_(Normalized(projection)), maxPoints_(maxPoints), maxFragments_(maxFragments) {
        for (const Vec3 corner : corners) {
            // The bounds run from 20 units behind the mark to the end of the projection. For a
            // corner at z 10 and a projection of {0, 0, -40} they span z -30 to 30. They choose
            // surfaces; the planes below do the exact cutting.
            for (const Vec3 offset : {kVecZero, projection, direction_ * -20.0f}) bounds_.Include(corner + offset);
        }
        // Corners past the 64th still widen the bounds but make no side plane. With 70 corners the
        // last side runs from corner 63 back to corner 0.
        const std::span<const Vec3> sides = corners.first(std::min<size_t>(corners.size(), 64));
        Vec3 area = kVecZero;
        for (size_t i = 0; i < sides.size(); ++i) area += Cross(sides[i], sides[(i + 1) % sides.size()]);
        // Corners may run either way round. The summed cross products point with or against the
        // projection, and this sign turns the side normals into the mark; the opposite sign would
        // keep the outside instead.
        const float winding = Dot(area, projection) < 0 ? -1.0f : 1.0f;
        for (size_t i = 0; i < sides.size(); ++i) {
            const Vec3 normal = Cross(sides[(i + 1) % sides.size()] - sides[i], -projection);
            // The quick reciprocal root is an approximation, so an exact one here could change the
            // low bits and fail the comparison.
            AddPlane(normal * (B_QuickReciprocalSqrt(Dot(normal, normal)) * winding), sides[i], 0);
        }
        // The depth kept is measured from the first corner, 32 units before it to 20 past it,
        // however long the projection is. These planes follow the sides, and that order affects
        // both rounding and the corner limit in Clip.
        AddPlane(direction_, corners[0], 32);
        AddPlane(-direction_, corners[0], 20);
    }

    Fragments Run() {
        Gather(&world->nodes.front());
        for (const WorldSurface* surface : found_) {
            const WorldGeometry& geometry = *surface->Geometry();
            size_t index = 0;
            R_ForEachTriangle(geometry, [&](const Triangle& triangle) {
                // The count goes up before any early return, so skipped triangles keep the pairs
                // in step. In a grid the second triangle of a pair has the looser limit: a dot
                // product of -0.07 passes there but fails for the first.
                const bool second = index++ % 2 == 1;
                if (result_.fragments.size() == static_cast<size_t>(maxFragments_)) return;
                if (geometry.kind == SK_GRID) {
                    const float limit = second ? -0.05f : -0.1f;
                    if (Dot(Normalized(triangle.FrontNormal()), direction_) >= limit) return;
                }
                Clip({triangle.Position(0), triangle.Position(1), triangle.Position(2)});
            });
        }
        return result_;
    }

private:
    void AddPlane(Vec3 inward, Vec3 point, float margin) {
        planes_.push_back(B_MakePlane(inward, Dot(inward, point) - margin));
    }

    // Where the box straddles a plane, the front side is gathered by recursion before the loop
    // goes on to the back. This order decides which surfaces get in before the limits run out.
    void Gather(const WorldNode* node) {
        while (!node->IsLeaf()) {
            const BoxSide sides = B_BoxPlaneSide(bounds_.mins, bounds_.maxs, *node->plane);
            if (sides == kBoxOnBothSides) Gather(node->front);
            node = sides == kBoxInFront ? node->front : node->back;
        }
        for (const WorldSurface* surface : node->surfaces) {
            // The limit counts accepted surfaces, not those merely met.
            if (found_.size() == 64) return;
            // A surface may be listed in several leaves. It is noted before the tests below, so a
            // rejected one is not tried again and an accepted one is not cut twice.
            if (std::ranges::find(met_, surface) != met_.end()) continue;
            met_.push_back(surface);
            const WorldGeometry* geometry = surface->Geometry();
            if (!geometry) continue;
            const Shader& shader = *surface->shader;
            if ((shader.surfaceFlags & (kSurfaceNoImpact | kSurfaceNoMarks)) || (shader.contentFlags & kContentsFog))
                continue;
            if (geometry->kind == SK_FACE) {
                const ClipPlane& plane = geometry->As<PlanarSurface>().plane;
                if (B_BoxPlaneSide(bounds_.mins, bounds_.maxs, plane) != kBoxOnBothSides) continue;
                // The face must look back against the projection, within 60 degrees for unit
                // vectors. Under a mark cast straight down, a floor gives -1 and stays, while a
                // wall gives 0 and is passed over.
                if (Dot(plane.normal, direction_) > -0.5f) continue;
            } else if (geometry->kind == SK_TRIANGLES) {
                if (!r_marksOnTriangleMeshes->integer) continue;
            } else if (geometry->kind != SK_GRID) {
                continue;
            }
            found_.push_back(surface);
        }
    }

    // Takes the polygon by value and replaces it after each cut. A piece left with nothing in
    // front of some plane adds nothing to the result.
    void Clip(std::vector<Vec3> polygon) {
        for (const ClipPlane& plane : planes_) {
            // Checked before each plane, even one that would leave the piece whole, but not after
            // the last. A piece with 61 corners goes on; one with 62 is dropped.
            if (polygon.size() >= 62) return;
            std::vector<float> distances;
            std::vector<int> sides;
            for (const Vec3 point : polygon) {
                distances.push_back(plane.DistanceTo(point));
                // Points within half a unit count as on the plane: they are kept and start no
                // crossing, which avoids sliver edges.
                sides.push_back(distances.back() > 0.5f ? 1 : distances.back() < -0.5f ? -1 : 0);
            }
            if (std::ranges::count(sides, 1) == 0) return;
            if (std::ranges::count(sides, -1) == 0) continue;
            std::vector<Vec3> kept;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const size_t next = (i + 1) % polygon.size();
                if (sides[i] >= 0) kept.push_back(polygon[i]);
                if (sides[i] * sides[next] < 0) {
                    // Distances of 3 and -1 give 3 / (3 + 1), so the new corner lies three
                    // quarters of the way to the next point.
                    kept.push_back(Lerp(polygon[i], polygon[next], distances[i] / (distances[i] - distances[next])));
                }
            }
            polygon = std::move(kept);
        }
        // A piece that does not fit is dropped whole, but later, smaller ones may still fit. With
        // room for 7 points and 4 used, another four-cornered piece is lost and a triangle after
        // it is taken.
        if (result_.points.size() + polygon.size() > static_cast<size_t>(maxPoints_)) return;
        result_.fragments.push_back(
            {static_cast<int32_t>(result_.points.size()), static_cast<int32_t>(polygon.size())});
        result_.points.insert(result_.points.end(), polygon.begin(), polygon.end());
    }

    Vec3 direction_;
    int maxPoints_, maxFragments_;
    Bounds bounds_ = Bounds::Empty();
    std::vector<ClipPlane> planes_;
    std::vector<const WorldSurface*> met_;
    std::vector<const WorldSurface*> found_;
    Fragments result_;
};

// Gives the renderer buffers of exactly the allowed sizes, then trims them to what was written, so
// that both results can be compared whole.
Fragments Mark(std::span<const Vec3> corners, Vec3 projection, int maxPoints, int maxFragments) {
    Fragments found;
    found.points.resize(static_cast<size_t>(maxPoints));
    found.fragments.resize(static_cast<size_t>(maxFragments));
    const int count = RE_ClipDecalFragments(static_cast<int>(corners.size()), corners.data(), projection, maxPoints,
                                            found.points.data(), maxFragments, found.fragments.data());
    found.fragments.resize(static_cast<size_t>(count));
    // Pieces lie one after another, so the last one's end is the number of points used. With no
    // pieces there is no last one to read.
    const size_t used =
        count ? static_cast<size_t>(found.fragments.back().firstPoint + found.fragments.back().pointCount) : 0;
    found.points.resize(used);
    return found;
}

/// A square of the given half size about `center`, turned by `angle` about the projection, as the game casts its
/// marks and shadows.
std::vector<Vec3> Square(Vec3 center, Vec3 normal, float angle, float halfSize) {
    Vec3 side;
    B_MakePerpendicular(side, normal);
    const Vec3 down = B_RotateAroundDirection(normal, side, angle);
    const Vec3 across = Cross(normal, down);
    const Vec3 s = across * halfSize, t = down * halfSize;
    // The corners go round the square, because neighbours in the list are taken as the ends of a
    // side.
    return {center - s - t, center - s + t, center + s + t, center + s - t};
}

class Decals : public SceneTest {};

TEST_F(Decals, TheFragmentsAreThoseOfCuttingEveryTriangleByEveryPlane) {
    // Floors that overlap, a slope, walls and a dome of many cells, under marks cast every way.
    map.AddFloor("floor", {0, 0, 0}, 100);
    map.AddFloor("floor", {40, 10, 0.3f}, 60);
    map.AddFace("floor", {-60, 0, 20}, {40, 0, 30}, {0, 50, 0});
    map.AddFace("floor", {0, 100, 50}, {100, 0, 0}, {0, 0, 50});
    map.AddFace("floor", {100, 0, 50}, {0, 100, 0}, {0, 0, 50});
    map.AddPatch("curve", 3,
                 {{300, -100, 0},
                  {400, -100, 30},
                  {500, -100, 0},
                  {300, 0, 30},
                  {400, 0, 70},
                  {500, 0, 30},
                  {300, 100, 0},
                  {400, 100, 30},
                  {500, 100, 0}});
    Load();

    uint32_t seed = 12345;
    const auto next = [&](float low, float high) {
        // The fixed seed gives a repeatable sequence, with unsigned overflow wrapping as intended.
        // The top 24 bits fit a float exactly, so the fraction stays below 1.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    struct Limits {
        int points, fragments;
    };
    // The small limits make the clippers run out of points or fragments. Cycling by 3 here, by 2
    // for the place and by 5 for the direction brings every combination round within 30 casts.
    constexpr Limits kLimits[] = {{kMaxPoints, kMaxFragments}, {20, 3}, {7, 128}};
    int withFragments = 0;
    for (int i = 0; i < 400; ++i) {
        const bool onDome = i % 2 == 1;
        const Vec3 center = onDome ? Vec3{next(300, 500), next(-100, 100), next(0, 75)}
                                   : Vec3{next(-100, 100), next(-100, 100), next(-5, 60)};
        const Vec3 normal = Normalized(i % 5 == 0 ? Vec3{next(-1, 1), next(-1, 1), next(-1, 1)}
                                                  : Vec3{next(-0.4f, 0.4f), next(-0.4f, 0.4f), 1});
        const std::vector<Vec3> corners = Square(center, normal, next(0, 360), next(4, 40));
        const Vec3 projection = normal * -next(16, 140);
        const Limits limits = kLimits[i % std::size(kLimits)];
        const Fragments expected = PlainDecal(corners, projection, limits.points, limits.fragments).Run();
        withFragments += !expected.fragments.empty();
        EXPECT_TRUE(Mark(corners, projection, limits.points, limits.fragments) == expected) << i;
    }
    // Two empty results also compare equal, so this makes sure that enough casts really hit
    // something.
    EXPECT_GT(withFragments, 150);
}

TEST_F(Decals, APieceCutIntoTooManyCornersIsDroppedAsThePlainCutDropsIt) {
    // Round marks well inside one triangle of a wide floor, so large that each side cuts the piece once more: the near
    // and far planes, which keep the floor whole, come after the last cut.
    map.AddFloor("floor", {0, 0, 0}, 4000);
    Load();

    for (const Vec3 center : {Vec3{2000, 0, 1}, Vec3{-2000, 0, 1}}) {
        for (const int sides : {8, 40, 60, 61, 62, 63, 64, 70}) {
            std::vector<Vec3> corners;
            for (int i = 0; i < sides; ++i) {
                const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
                corners.push_back(center + Vec3{std::cos(angle), std::sin(angle), 0} * 600);
            }
            // The floor lies one unit past the mark, 33 units inside the near plane and 19 inside
            // the far one, so neither cuts it.
            const Vec3 projection = {0, 0, -20};
            const Fragments expected = PlainDecal(corners, projection, kMaxPoints, kMaxFragments).Run();
            if (sides == 8) {
                EXPECT_EQ(expected.fragments.size(), 1u);
            }
            if (sides >= 64) {
                EXPECT_TRUE(expected.fragments.empty()) << sides;
            }
            EXPECT_TRUE(Mark(corners, projection, kMaxPoints, kMaxFragments) == expected) << sides;
        }
    }
}

}  // namespace
