/*
 * Feeds small hand-made surfaces to the builders that turn world and entity geometry into
 * triangles for ray tracing, and inspects the result. Each builder appends vertices, indices and
 * materials to one vk_rt_geometry, so within a test later calls add to earlier ones and counts
 * accumulate. A builder returning true means it did not fail, not that it added something:
 * degenerate input is skipped and still succeeds. The fixture supplies the engine callbacks, an
 * opaque shader and the cleanup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/world/world_surface.h"
#include "renderer/rtx/scene/builders.h"

namespace {

const char* NoSettings(const char*) { return ""; }
void Quiet(PrintLevel, const char*, ...) {}

class RtBuilders : public testing::Test {
protected:
    void SetUp() override {
        services.GetCvarString = NoSettings;
        services.Print = Quiet;
        std::strcpy(shader.name, "textures/base/floor");
        shader.sort = kSortOpaque;
    }
    // The geometry owns memory that the builders allocate, so it is freed after each test,
    // including one that stopped at an ASSERT.
    void TearDown() override { vk_rt_geometry_free(geometry); }

    Vec3 Position(uint32_t vertex) const {
        const auto& xyz = geometry.vertices[vertex].xyz;
        return {xyz[0], xyz[1], xyz[2]};
    }

    vk_rt_geometry geometry{};
    Shader shader;
};

TEST_F(RtBuilders, FacesKeepOnlyTrianglesInRange) {
    std::vector<BspVertex> vertices(4);
    for (int i = 0; i < 4; ++i) vertices[i].position = {float(i), float(i * i), 0};
    // Index 9 lies past the four vertices, so its whole triangle is dropped. The last two indexes
    // form no triangle. Three indexes remain, though all four vertices are kept.
    std::vector<uint32_t> indexes = {0, 1, 2, 0, 2, 9, 1, 2};  // one good, one out of range, a cut-off tail
    PlanarSurface face;
    face.kind = SK_FACE;
    face.vertices = vertices;
    face.indexes = indexes;
    face.plane.normal = {0, 0, 1};
    ASSERT_TRUE(vk_rt_add_face(geometry, face, &shader, RT_MAT_OCCLUDER_ONLY));
    EXPECT_EQ(geometry.vertexCount, 4u);
    EXPECT_EQ(geometry.indexCount, 3u);
    EXPECT_EQ(geometry.triangleCount, 1);
    // Occluder-only materials need the any-hit shader.
    EXPECT_EQ(geometry.anyHitTriangleCount, 1);
    EXPECT_FLOAT_EQ(geometry.vertices[0].normal[2], 1);  // the plane's, for vertices without one
}

TEST_F(RtBuilders, GridsBecomeTwoTrianglesACell) {
    std::vector<BspVertex> vertices(6);
    PatchGrid grid;
    grid.kind = SK_GRID;
    grid.width = 3;
    grid.height = 2;
    grid.vertices = vertices;
    ASSERT_TRUE(vk_rt_add_grid(geometry, grid, &shader, 0));
    ASSERT_EQ(geometry.indexCount, 12u);
    const std::vector<uint32_t> first_cell(geometry.indices, geometry.indices + 6);
    // A 3 by 2 grid has two cells. The first has corners 0 and 1 in the upper row and 3 and 4 in
    // the lower, as a row is 3 wide; the triangles share the edge 1 to 3.
    EXPECT_EQ(first_cell, (std::vector<uint32_t>{0, 3, 1, 1, 3, 4}));
    EXPECT_EQ(geometry.triangleCount, 4);
}

TEST_F(RtBuilders, PolygonsAreFansWithOneNormal) {
    const PolyVertex fan[] = {{{0, 0, 0}, {}, {}}, {{1, 0, 0}, {}, {}}, {{1, 1, 0}, {}, {}}, {{0, 1, 0}, {}, {}}};
    shader.sort = kSortDecal;
    ASSERT_TRUE(vk_rt_add_poly(geometry, fan, &shader));
    // Every triangle of the fan starts at vertex 0, so four points give two triangles.
    EXPECT_EQ(std::vector<uint32_t>(geometry.indices, geometry.indices + 6), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // The edges (1, 0, 0) and (1, 1, 0) have the cross product (0, 0, 1), and that one normal goes
    // to all vertices.
    EXPECT_FLOAT_EQ(geometry.vertices[3].normal[2], 1);
    EXPECT_EQ(geometry.effectCount, 1);
    EXPECT_TRUE(geometry.materials[0].flags & RT_MAT_DECAL);
    EXPECT_TRUE(geometry.materials[0].flags & RT_MAT_PROXY);
    EXPECT_FLOAT_EQ(geometry.materials[0].roughness, 0.55f);
    // Two points enclose no area: the call succeeds but the effect count stays at 1.
    EXPECT_TRUE(vk_rt_add_poly(geometry, std::span(fan, 2), &shader));
    EXPECT_EQ(geometry.effectCount, 1);
}

TEST_F(RtBuilders, BeamsFaceTheViewAndVanishWhenShort) {
    const vk_rt_view view = {{0, -100, 0}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}};
    refEntity beam{};
    beam.reType = kRefBeam;
    beam.origin = {0, 0, 0};
    beam.oldOrigin = {0, 0, 0};
    // Starts as true so that the check below proves the builder wrote false for a beam whose ends
    // coincide.
    bool added = true;
    ASSERT_TRUE(vk_rt_add_beam(geometry, beam, view, &shader, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(geometry.vertexCount, 0u);

    beam.oldOrigin = {0, 0, 100};
    ASSERT_TRUE(vk_rt_add_beam(geometry, beam, view, &shader, added));
    EXPECT_TRUE(added);
    ASSERT_EQ(geometry.vertexCount, 4u);
    // Width 2 x the default radius scale 1.2, halved: the quad spreads 1.2 to each side across the view.
    EXPECT_NEAR(std::fabs(Position(0).x), 1.2f, 1e-5);
    // The view looks along y and the beam runs along z, so the width has to spread along x and y
    // stays 0.
    EXPECT_NEAR(Position(0).y, 0, 1e-5);
    EXPECT_TRUE(geometry.materials[0].flags & RT_MAT_EMISSIVE);  // the effect boost
    EXPECT_EQ(geometry.effectCount, 1);
}

TEST_F(RtBuilders, BoundsBoxesArePlacedByTheEntity) {
    refEntity entity{};
    entity.axis = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    entity.origin = {10, 0, 0};
    ASSERT_TRUE(vk_rt_add_bounds_box(geometry, entity, {0, 0, 0}, {1, 2, 3}, &shader));
    EXPECT_EQ(geometry.triangleCount, 12);
    EXPECT_EQ(geometry.surfaceCount, 1);
    // c6 is the maximum corner: (1, 2, 3) turned a quarter round z and moved.
    EXPECT_EQ(Position(6), (Vec3{8, 1, 3}));
    // A box with no extent in y is skipped without an error, so the 12 triangles of the first box
    // remain.
    EXPECT_TRUE(vk_rt_add_bounds_box(geometry, entity, {0, 0, 0}, {1, 0, 3}, &shader));
    EXPECT_EQ(geometry.triangleCount, 12);
}

// Takes the surface's first shader, so the test does not depend on skin or custom shader choice.
const Shader* TheShader(const refEntity&, const MeshSurface& mesh, bool) { return mesh.shaders[0]; }

TEST_F(RtBuilders, Md3FramesBlendUnlessTheyAreTheSame) {
    const Shader* shaders[] = {&shader};
    // MD3 stores positions in steps of 1/64, so 64 is one unit. The two entries are one vertex in
    // two frames, not two vertices.
    Md3Vertex frames[2] = {{{0, 0, 0}, 0, 0}, {{64, 0, 0}, 0, 0}};
    Vec2 st[1] = {{0, 0}};
    uint16_t none[1] = {};
    MeshFrame meshFrames[2] = {};
    Md3Surface surface;
    surface.kind = SK_MD3;
    surface.shaders = shaders;
    surface.texCoords = st;
    surface.vertices = frames;
    // No triangles are given; the blended positions are written all the same, and they are all
    // this test reads.
    surface.indexes = std::span(none, 0);
    Md3Model lod{meshFrames, {}, std::span(&surface, 1), 0};
    refEntity entity{};
    entity.axis = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    entity.frame = 0;
    entity.oldFrame = 1;
    entity.backLerp = 0.25f;
    ASSERT_TRUE(vk_rt_add_md3_model(geometry, entity, lod, TheShader, false));
    // The old frame has x = 1 and the current one x = 0. A back lerp of 0.25 weighs the old frame:
    // 0.75 * 0 + 0.25 * 1 = 0.25.
    EXPECT_FLOAT_EQ(Position(0).x, 0.25f);
    EXPECT_FLOAT_EQ(geometry.vertices[0].normal[2], 1);

    entity.oldFrame = 2;  // wraps to frame 0, the current one: no blend whatever the entity says
    ASSERT_TRUE(vk_rt_add_md3_model(geometry, entity, lod, TheShader, false));
    // The second call appended its vertex after the first, hence index 1.
    EXPECT_FLOAT_EQ(Position(1).x, 0);
}

TEST(RtNames, ContainsIgnoresCaseAndRefusesAnEmptyWord) {
    EXPECT_TRUE(vk_rt_name_contains("textures/Base/METAL_floor", "metal"));
    // An empty word would match every name in a plain substring search, so it is refused
    // explicitly.
    EXPECT_FALSE(vk_rt_name_contains("textures/base/floor", ""));
    EXPECT_FALSE(vk_rt_name_contains(nullptr, "metal"));
    // Only the first 63 characters count.
    const std::string long_name = std::string(63, 'a') + "glass";
    // The word starts at the 64th character, just past the part that is searched.
    EXPECT_FALSE(vk_rt_name_contains(long_name.c_str(), "glass"));
}

}  // namespace
