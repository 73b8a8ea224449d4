/*
 * Turns simple solids into corners and hands them to the rig, on the mesh and joint that the
 * target names. Flat faces take one normal from the order of their corners, so that order decides
 * which way they look. The curved sides of cylinders and spheres go in as strips with a normal for
 * each corner, which makes them look round.
 */
#include "tools/datagen/models/shapes.h"

#include <cmath>
#include <numbers>

#include "base/math/trig.h"

namespace datagen {
namespace {

// In the order in which a four-cornered face lists its corners. Faces with more corners start
// again from the first entry.
constexpr Vec2 kSpreadCorners[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

constexpr Vec3 Scaled(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

Vec2 CornerSt(const Paint& paint, size_t corner) { return paint.spread ? kSpreadCorners[corner % 4] : paint.st; }

/// A flat polygon whose normal comes from its first three corners.
void AddFace(const PieceTarget& target, std::span<const Vec3> corners) {
    // The first three corners must not lie in a line, or the cross product has no direction.
    // Corners (0,0,0), (1,0,0), (0,1,0) give the normal (0,0,1), so anticlockwise order looks at
    // the viewer.
    const Vec3 normal = Normalized(Cross(corners[1] - corners[0], corners[2] - corners[0]));
    std::vector<RigCorner> placed;
    for (size_t i = 0; i < corners.size(); ++i) placed.push_back({corners[i], normal, CornerSt(target.paint, i)});
    target.rig.AddPolygon(target.mesh, target.joint, placed);
}

/// A ring of points around an axis at some distance along it.
std::vector<Vec3> Ring(Vec3 centre, const NormalBasis& basis, float radius, int sides) {
    std::vector<Vec3> ring;
    // Gives `sides` + 1 points. The last one repeats the first, so that a strip over the ring
    // closes; flat caps have to leave it out.
    for (int i = 0; i <= sides; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        ring.push_back(centre + (basis.first * std::cos(angle) + basis.second * std::sin(angle)) * radius);
    }
    return ring;
}

}  // namespace

void AddBox(const PieceTarget& target, Vec3 mins, Vec3 maxs) { AddWedge(target, mins, maxs, maxs.z - mins.z); }

void AddWedge(const PieceTarget& target, Vec3 mins, Vec3 maxs, float frontHeight) {
    const float front = mins.z + frontHeight;
    // Corners 0 to 3 go round the bottom, and 4 to 7 lie above them in the same order. Only 5 and
    // 6, at the greatest x, take the front height.
    const Vec3 corner[8] = {{mins.x, mins.y, mins.z}, {maxs.x, mins.y, mins.z}, {maxs.x, maxs.y, mins.z},
                            {mins.x, maxs.y, mins.z}, {mins.x, mins.y, maxs.z}, {maxs.x, mins.y, front},
                            {maxs.x, maxs.y, front},  {mins.x, maxs.y, maxs.z}};
    constexpr int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    const bool flatFront = frontHeight <= 0;
    for (int face = 0; face < 6; ++face) {
        // Without a front face the wedge is a prism of five faces.
        if (flatFront && face == 3) continue;
        std::vector<Vec3> corners;
        for (const int index : kFaces[face]) {
            // With a front height of 0, corner 5 falls on 1 and 6 on 2, so the face 0, 1, 5, 4
            // shrinks to the triangle 0, 1, 4.
            if (corners.empty() || Distance(corners.back(), corner[index]) > 0) corners.push_back(corner[index]);
        }
        // The face 2, 3, 7, 6 meets its double only at the end, where 6 falls on the first corner,
        // 2.
        if (corners.size() > 2 && Distance(corners.front(), corners.back()) == 0) corners.pop_back();
        if (corners.size() > 2) AddFace(target, corners);
    }
}

// The two ends must differ, since their distance is divided by and gives the direction of the
// axis.
void AddCylinder(const PieceTarget& target, Vec3 from, Vec3 to, float fromRadius, float toRadius, int sides) {
    const Vec3 along = Normalized(to - from);
    NormalBasis basis = B_MakeNormalBasis(along);
    // The rings go round anticlockwise when seen from the far end.
    if (Dot(Cross(basis.first, basis.second), along) < 0) std::swap(basis.first, basis.second);
    const std::vector<Vec3> low = Ring(from, basis, fromRadius, sides);
    const std::vector<Vec3> high = Ring(to, basis, toRadius, sides);
    // Tilts the normals towards the narrower end. Radii 4 and 2 over a length of 8 give 0.25, and
    // a normal of 1 outward and 0.25 along is square to a side that moves 2 inward over 8.
    const float slope = (fromRadius - toRadius) / Distance(from, to);
    std::vector<RigCorner> lower, upper;
    for (int i = 0; i <= sides; ++i) {
        const Vec3 out = Normalized(Normalized(low[i] - from) + along * slope);
        lower.push_back({low[i], out, CornerSt(target.paint, 0)});
        upper.push_back({high[i], out, CornerSt(target.paint, 3)});
    }
    target.rig.AddStrip(target.mesh, target.joint, lower, upper);
    if (toRadius > 0) AddFace(target, std::span(high).first(sides));
    if (fromRadius > 0) {
        // Reversed so that the cap looks away from the cylinder, and begun one point late to skip
        // the repeated one.
        std::vector<Vec3> cap(low.rbegin() + 1, low.rend());
        AddFace(target, cap);
    }
}

// Rings run from the top pole to the bottom one, so the current ring is the lower row of each
// strip. No radius may be 0, since the normals divide by them.
void AddSphere(const PieceTarget& target, Vec3 centre, Vec3 radii, int rings, int sides) {
    const NormalBasis basis = {{1, 0, 0}, {0, 1, 0}};
    std::vector<RigCorner> previous;
    for (int ring = 0; ring <= rings; ++ring) {
        const float down = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        const std::vector<Vec3> circle = Ring({0, 0, std::cos(down)}, basis, std::sin(down), sides);
        std::vector<RigCorner> current;
        for (const Vec3 unit : circle) {
            // Normals of a stretched sphere scale inversely to its radii. With radii 2, 1, 1 the
            // unit point (0.6, 0.8, 0) moves to (1.2, 0.8, 0), but its normal points along (0.3,
            // 0.8, 0).
            current.push_back({centre + Scaled(unit, radii),
                               Normalized(Scaled(unit, {1 / radii.x, 1 / radii.y, 1 / radii.z})),
                               CornerSt(target.paint, ring)});
        }
        if (!previous.empty()) target.rig.AddStrip(target.mesh, target.joint, current, previous);
        previous = std::move(current);
    }
}

void AddQuad(const PieceTarget& target, std::span<const Vec3, 4> corners) {
    AddFace(target, corners);
    // The reversed order turns the normal round, which gives the card its second side.
    const Vec3 back[] = {corners[3], corners[2], corners[1], corners[0]};
    AddFace(target, back);
}

}  // namespace datagen
