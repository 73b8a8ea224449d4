// Compares sweeps with a slow method that shares no geometry with them: it tries every axis that can part a box from
// a convex shape, for every shape in the map's source.

#include <gtest/gtest.h>

#include "base/math/axis.h"
#include "base/math/random.h"
#include "engine/common/collision/collision.h"
#include "tests/support/maps/test_maps.h"

namespace {

using datagen::Extent;
using datagen::Polygon;

// Shapes with faces along the axes, sloped, turned and curved, so that contacts occur on faces,
// edges and corners alike.
constexpr std::string_view kObstacles = R"(
    include maps/parts.inc
    room [-256 -256 0] [256 256 256] ashlar bevel=64
    ramp [-200 -100 0] [-60 20 90] east ashlar
    prism [120 120 0] 50 140 5 ashlar taper=30
    at [60 -120 120] yaw=31 pitch=47 roll=12 { box [-60 -20 -10] [60 20 10] ashlar }
    hull ashlar [-90 100 60] [-20 190 100] [-150 170 150] [-60 120 210]
    at [0 0 0] yaw=20 { arch 200 48 220 90 ashlar ashlar }
    patch ashlar {
        row [120 -60 20] [170 -60 90] [230 -60 30]
        row [120 0 70] [170 0 10] [230 0 90]
        row [120 50 10] [170 50 60] [230 50 40]
    }
)";

// Above 1, the end of a move, so that taking the smallest of several contacts lets a real one win.
constexpr float kNever = 2;

// A convex shape held as its extents along each axis that could part it from an upright box. If
// the two overlap along all of those axes at once, they touch.
class Obstacle {
public:
    explicit Obstacle(const std::vector<Polygon>& faces) {
        // All corners have to be in place before the first AddAxis, which measures their extent.
        for (const Polygon& face : faces) corners_.insert(corners_.end(), face.begin(), face.end());
        for (const Vec3 axis : kIdentityAxis) AddAxis(axis);
        for (const Polygon& face : faces) {
            // Normals of the faces, then below the cross products of the shape's edges with the
            // box's edges. Without the latter, two edges passing each other at a slant would count
            // as touching.
            AddAxis(Cross(face[1] - face[0], face[2] - face[0]));
            for (size_t i = 0; i < face.size(); ++i) {
                for (const Vec3 axis : kIdentityAxis) AddAxis(Cross(face[(i + 1) % face.size()] - face[i], axis));
            }
        }
    }

    /// The share of the move at which the box first touches this.
    float FirstContact(Vec3 start, Vec3 end, Vec3 halfSize) const {
        // Finds the share of the move during which the projections overlap on each axis and keeps
        // what is common to all. For a shape from 100 to 200 along x, a half size of 15 and a move
        // from 0 to 300, low is 85 and high is 215, so contact lasts from 0.283 to 0.717. A box
        // that starts in contact gives 0.
        float enter = 0;
        float leave = 1;
        for (const auto& [axis, extent] : axes_) {
            const float reach = Dot(Abs(axis), halfSize);
            const float low = extent.low - reach - Dot(axis, start);
            const float high = extent.high + reach - Dot(axis, start);
            const float speed = Dot(axis, end - start);
            // No movement along this axis: a gap there stays for the whole move, and an overlap
            // sets no limit. This also keeps the division below from dividing by zero.
            if (speed == 0 && (low > 0 || high < 0)) return kNever;
            if (speed == 0) continue;
            enter = std::max(enter, (speed > 0 ? low : high) / speed);
            leave = std::min(leave, (speed > 0 ? high : low) / speed);
            if (enter > leave) return kNever;
        }
        return enter;
    }

private:
    void AddAxis(Vec3 axis) {
        // An edge parallel to a box axis gives a cross product of no length, which names no
        // direction and is dropped. B_VecNormalize returns the length from before and scales axis
        // in place, so the extent is measured along a unit vector.
        if (B_VecNormalize(axis) > 0.001f) axes_.emplace_back(axis, datagen::ExtentAlong(corners_, axis));
    }

    Polygon corners_;
    std::vector<std::pair<Vec3, Extent>> axes_;
};

std::vector<Obstacle> ObstaclesOf(const datagen::MapSource& map) {
    std::vector<Obstacle> obstacles;
    for (const std::vector<datagen::Brush>* brushes : {&map.rock, &map.World().brushes}) {
        for (const datagen::Brush& brush : *brushes) {
            std::vector<Polygon> faces;
            for (const datagen::Side& side : brush.sides) faces.push_back(side.polygon);
            obstacles.emplace_back(faces);
        }
    }
    for (const datagen::Patch& patch : map.World().patches) {
        const PatchPointGrid mesh = Patch_Tessellate(patch.control, 1);
        for (int y = 1; y < mesh.height; ++y) {
            for (int x = 1; x < mesh.width; ++x) {
                // Each cell of the mesh becomes two triangles that share the diagonal from (x - 1,
                // y - 1) to (x, y). The four corners need not lie in one plane, so the choice of
                // diagonal changes the surface.
                for (const Vec3 third : {mesh.At(x - 1, y).position, mesh.At(x, y - 1).position}) {
                    obstacles.push_back(Obstacle({{mesh.At(x - 1, y - 1).position, mesh.At(x, y).position, third}}));
                }
            }
        }
    }
    return obstacles;
}

TEST(SweepReference, StopsJustShortOfTheFirstContact) {
    const datagen::CompiledMap map = BuildTestMap(kObstacles);
    CM_LoadMapFromMemory("obstacles", datagen::WriteBsp(map.file));
    // Taken from the map's source and not from the compiled file, so that an error in compiling
    // shows up as well.
    const std::vector<Obstacle> obstacles = ObstaclesOf(map.source);
    const auto firstContact = [&](Vec3 start, Vec3 end, Vec3 halfSize) {
        float first = kNever;
        for (const Obstacle& obstacle : obstacles) first = std::min(first, obstacle.FirstContact(start, end, halfSize));
        return first;
    };

    // Three sizes and four lengths share no factor, so 12 rounds go through every pairing of the
    // two lists.
    constexpr Vec3 kHalfSizes[] = {{0, 0, 0}, {15, 15, 28}, {4, 20, 2}};
    constexpr float kMoveLengths[] = {0, 30, 400, 400};
    constexpr Vec3 kSlack = Splat(0.75f);
    uint32_t seed = 1;
    // A braced list is evaluated from left to right, so a fixed seed gives the same vectors on
    // each run.
    const auto draw = [&] { return Vec3{B_SeededCrandom(seed), B_SeededCrandom(seed), B_SeededCrandom(seed)}; };
    int hits = 0;
    for (int i = 0; i < 6000; ++i) {
        SCOPED_TRACE(i);
        const Vec3 half = kHalfSizes[i % std::size(kHalfSizes)];
        const Vec3 start = Multiply(draw(), {190, 190, 125}) + Vec3{0, 0, 128};
        const Vec3 end = start + draw() * kMoveLengths[i % std::size(kMoveLengths)];
        TraceResult trace;
        CM_SweepBox(trace, start, end, -half, half, kClipWorld, kMaskSolid, false);

        const float exact = firstContact(start, end, half);
        ASSERT_EQ(trace.startSolid != 0, exact == 0);
        if (trace.startSolid) continue;
        ASSERT_LE(trace.fraction, exact);
        // The sweep may stop a little early, but not before a box 0.75 larger on each side would
        // touch. The contact is capped at 1 because kNever is 2, while a fraction ends at 1.
        ASSERT_GE(trace.fraction, std::min(firstContact(start, end, half + kSlack), 1.0f));
        // With no movement FirstContact is a plain overlap check: the box must stand clear where
        // it stopped.
        ASSERT_EQ(firstContact(trace.endPos, trace.endPos, half), kNever);
        if (trace.fraction == 1) continue;
        ASSERT_LT(Dot(trace.plane.normal, end - start), 0);
        ++hits;
    }
    // Guards against a run in which most moves hit nothing and the checks on a stop are skipped.
    EXPECT_GT(hits, 1500);
}

TEST(SweepReference, AStopBeforeAShareOfTheWayIsTheSweepsAnswer) {
    CM_LoadMapFromMemory("obstacles", datagen::WriteBsp(BuildTestMap(kObstacles).file));
    constexpr float kShares[] = {1, 0.999f, 0.5f, 0.05f};
    constexpr float kMoveLengths[] = {40, 300, 700};
    uint32_t seed = 7;
    const auto draw = [&] { return Vec3{B_SeededCrandom(seed), B_SeededCrandom(seed), B_SeededCrandom(seed)}; };
    int stopped = 0;
    int clear = 0;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        const Vec3 start = Multiply(draw(), {250, 250, 130}) + Vec3{0, 0, 128};
        const Vec3 end = start + draw() * kMoveLengths[i % std::size(kMoveLengths)];
        TraceResult trace;
        CM_SweepBox(trace, start, end, kVecZero, kVecZero, kClipWorld, kMaskSolid, false);
        for (const float share : kShares) {
            // For a sweep that stops at 0.3, the answer is yes for a share of 0.5 and no for 0.05.
            // startSolid is asked separately, as a point that leaves a solid can still have a
            // fraction of 1.
            const bool expected = trace.startSolid || trace.fraction < share;
            ASSERT_EQ(CM_PointStopsBefore(start, end, kMaskSolid, share), expected) << share;
            ++(expected ? stopped : clear);
        }
    }
    // Both answers must be common among the 12000 questions, or a function that returned a
    // constant could nearly pass.
    EXPECT_GT(stopped, 2000);
    EXPECT_GT(clear, 2000);
}

TEST(SweepReference, CapsulesStopAtTheSumOfTheirRadii) {
    constexpr Vec3 kHalf = {15, 15, 28};
    const ClipHandle target = CM_BoxClipHandle(-kHalf, kHalf, true);
    const auto gap = [](Vec3 p) {
        // Each capsule is a segment of half length 28 - 15 = 13 with a radius of 15, so the
        // distance is taken to a segment of half length 26, less both radii. At (0, 0, 60) that is
        // 34 - 30 = 4.
        return Length({p.x, p.y, std::max(B_AbsFloat(p.z) - 2 * (28 - 15), 0.0f)}) - 2 * 15;
    };
    uint32_t seed = 2;
    const auto draw = [&] { return Vec3{B_SeededCrandom(seed), B_SeededCrandom(seed), B_SeededCrandom(seed)} * 90; };
    for (int i = 0; i < 500; ++i) {
        const Vec3 start = draw();
        const Vec3 end = draw();
        TraceResult trace;
        CM_SweepBox(trace, start, end, -kHalf, kHalf, target, kMaskShot, true);
        ASSERT_EQ(trace.startSolid != 0, gap(start) <= 0);
        if (trace.startSolid) continue;
        // Steps of 1/64 are exact in a float, so the loop does reach the end point at a share of
        // 1.
        for (float share = 0; share <= 1; share += 1.0f / 64) ASSERT_GT(gap(Lerp(start, trace.endPos, share)), 0);
        ASSERT_TRUE(trace.fraction == 1 || gap(trace.endPos) < 0.2f);
    }
}

}  // namespace
