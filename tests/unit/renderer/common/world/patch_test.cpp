/*
 * Loads test maps made of curved patches and checks the vertex grids that stand in the world
 * afterwards. The fixture adds control points to the map before Load; Grid and Profile then read
 * the result back by surface index, so they need a loaded world. The tests cover flat patches,
 * points and normals along an arch, the limit on a grid's growth, and the points that neighbours
 * must share on a common edge.
 */
#include "renderer/common/world/triangles.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

class Patch : public SceneTest {
protected:
    /// Three rows along x from y to y + 100, each of which arches by half of its lift.
    int AddArch(float y, Vec3 lifts) {
        std::vector<Vec3> points;
        for (int row = 0; row < 3; ++row) {
            // A quadratic curve whose ends are at 0 peaks at half the height of its middle control
            // point, so a lift of 200 gives an arch 100 high.
            const float rowY = y + 50.0f * row;
            points.insert(points.end(), {{0, rowY, 0}, {50, rowY, lifts[row]}, {100, rowY, 0}});
        }
        return map.AddPatch("curve", 3, points);
    }

    static const PatchGrid& Grid(int surface) { return world->surfaces[surface].data->As<PatchGrid>(); }

    /// The points with that y, by their x.
    static std::map<float, float> Profile(const PatchGrid& grid, float y) {
        std::map<float, float> heights;
        for (const BspVertex& vertex : grid.vertices) {
            if (vertex.position.y == y) heights[vertex.position.x] = vertex.position.z;
        }
        return heights;
    }
};

TEST_F(Patch, AFlatOneKeepsOnlyItsCorners) {
    AddArch(0, {});
    Load();
    EXPECT_EQ(Grid(0).vertices.size(), 4u);
    EXPECT_THAT(Grid(0).At(1, 1).normal, IsNear(kVecUp));
}

TEST_F(Patch, PointsLieOnTheCurveAndFaceTheSameWayAsTheTriangles) {
    AddArch(0, Splat(200));
    // The same arch with rows and columns exchanged, which is turned on its side and faces down.
    map.AddPatch("curve", 3,
                 {{0, 200, 0},
                  {0, 250, 0},
                  {0, 300, 0},
                  {50, 200, 200},
                  {50, 250, 200},
                  {50, 300, 200},
                  {100, 200, 0},
                  {100, 250, 0},
                  {100, 300, 0}});
    Load();
    for (const int surface : {0, 1}) {
        const PatchGrid& grid = Grid(surface);
        EXPECT_GT(grid.width, 8);
        EXPECT_EQ(grid.height, 2);
        EXPECT_EQ(grid.columnErrors.front() + grid.columnErrors.back(), 0);
        for (const BspVertex& vertex : grid.vertices) {
            const float t = vertex.position.x / 100;
            // Control heights 0, 200, 0 give z = 2t(1 - t) * 200, and x grows evenly with t, so
            // the point at x = 50 must have z = 100.
            EXPECT_NEAR(vertex.position.z, 400 * t * (1 - t), 0.01);
            EXPECT_EQ(vertex.normal.z > 0, surface == 0);
        }
        R_ForEachTriangle(grid, [](const Triangle& t) { EXPECT_GT(Dot(t.FrontNormal(), t.corners[0]->normal), 0); });
    }
}

TEST_F(Patch, GrowthStopsAtTheLargestGridAndEvenSizesAreSafe) {
    SetCvar("r_subdivisions", "0");
    // With r_subdivisions at 0 and spans of a million units, it is the size limit that must end
    // the growth.
    map.AddPatch("huge", 3, {{0, 0, 0}, {1e6f, 0, 1e6f}, {2e6f, 0, 0}, {0, 9, 0}, {1e6f, 9, 1e6f}, {2e6f, 9, 0}});
    map.AddPatch("even", 4,
                 {{0, 0, 0}, {9, 0, 50}, {20, 0, 0}, {30, 0, 0}, {0, 9, 0}, {9, 9, 50}, {20, 9, 0}, {30, 9, 0}});
    Load();
    EXPECT_LE(Grid(0).width, kMaxGridSize);
    EXPECT_GT(Grid(0).width, kMaxGridSize / 2);
    EXPECT_EQ(Grid(1).bounds.maxs.x, 30);
}

TEST_F(Patch, NeighboursOfOneGroupAgreeOnTheirCommonEdge) {
    // The last row here and the first row of the next arch are the same curve, y = 100 with lift
    // 20, but the steeper rows make this grid finer.
    const int fine = AddArch(0, {50, 35, 20});
    const int coarse = AddArch(100, Splat(20));
    const int stranger = AddArch(100, Splat(20));
    // A different vector puts this copy outside the group, so it keeps its own, fewer points.
    map.surfaces[stranger].vectors[1] = Splat(5);
    Load();
    EXPECT_THAT(loadMessages, testing::Not(HasSubstr("stitched 0")));
    EXPECT_EQ(Profile(Grid(coarse), 100), Profile(Grid(fine), 100));
    EXPECT_LT(Profile(Grid(stranger), 100).size(), Profile(Grid(fine), 100).size());
    EXPECT_THAT(Grid(coarse).columnErrors, testing::ElementsAreArray(Grid(fine).columnErrors));
}

}  // namespace
