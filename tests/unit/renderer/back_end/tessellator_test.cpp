/*
 * Feeds small hand-made surfaces, sprites, models and grids to the tessellator and checks what
 * lands in the shared batch, tess, or what the recording back end was given to draw. Vertices are
 * appended to the batch until it is full, a mode change forces it out, or RB_EndSurface draws it;
 * vertexCount and indexCount say how much of the arrays is in use. Slots beyond the counts keep
 * old data, so many cases fill the arrays with marker values first and then look for missing or
 * excess writes. Deforms, colours, texture coordinates, projected lights, shadow volumes and sky
 * then work on what the batch holds. Cvars and the state of backEnd choose between variants, which
 * is why cases set them before tessellating.
 */
#include <algorithm>

#include "renderer/common/flares/flares.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/lights/projected_light.h"
#include "renderer/common/models/model.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/tessellator/model_shadows.h"
#include "renderer/common/tessellator/sky.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/waves.h"
#include "renderer/common/world/triangles.h"
#include "tests/unit/renderer/back_end/back_end_test.h"

namespace {

using Tessellation = RecordingBackEndTest;

// Appends a polygon whose corners share one pair of texture coordinates and one colour. Later
// cases compute their expected results from these numbers, so changing them changes those results
// too.
void AddPolygon(std::vector<Vec3> points) {
    std::vector<PolyVertex> vertices;
    for (const Vec3 point : points) vertices.push_back({point, {0.75f, 0.5f}, {10, 20, 30, 40}});
    RB_TessSurface(ScenePoly{{SK_POLYGON}, 0, 0, vertices});
}

// The corners lie in the z = 0 plane, wound so that the normal is (0, 0, -1). Vertex 1 is at y 8
// and vertex 2 at x 8.
void AddTriangle() { AddPolygon({{0, 0, 0}, {0, 8, 0}, {8, 0, 0}}); }

// A square grid of points one unit apart at z = 0, with the same error on each row and column. The
// surface refers to the vectors of this object, so replacing the contents of errors means
// assigning the two error fields again.
struct FlatGrid : PatchGrid {
    FlatGrid(int size, float error) : points(size * size), errors(size, error) {
        for (int i = 0; i < size * size; ++i) points[i].position = {float(i % size), float(i / size), 0};
        kind = SK_GRID;
        width = height = size;
        vertices = points;
        columnErrors = rowErrors = errors;
    }

    std::vector<BspVertex> points;
    std::vector<float> errors;
};

TEST_F(Tessellation, AFullBatchIsDrawnAndOpenedAgainForTheSamePass) {
    tess.sunReceiverBatch = true;
    // 666 triangles fill 1998 of the 2000 vertices. The 667th does not fit, so the batch is drawn
    // and the triangle starts the next one at index 0; the flag set above must survive that
    // restart.
    for (int i = 0; i < 667; ++i) AddTriangle();
    ASSERT_EQ(testBackend.batches.size(), 1u);
    EXPECT_EQ(testBackend.batches[0].vertexCount, 1998);
    EXPECT_THAT(tess.Indexes(), testing::ElementsAre(0, 1, 2));
    EXPECT_TRUE(tess.sunReceiverBatch);
    // A request larger than an empty batch cannot be met by drawing first, so it is an error.
    EXPECT_EQ(ErrorOf([] { RB_CheckOverflow(2001, 3); }), "RB_CheckOverflow: verts > MAX (2001 > 2000)");
}

TEST_F(Tessellation, AppendedIndexesCountFromTheSurfacesFirstVertex) {
    const std::vector<uint32_t> words = {0, 1, 2, 2, 1, 3, 70000};
    // The fifteenth and sixteenth bits matter here: 65535 with a base of 7 must give 65542, so the
    // 16-bit indexes have to be widened before the base is added.
    const std::vector<uint16_t> halves = {0, 1, 2, 2, 1, 3, 3, 4, 5, 65535, 7};
    tess.indexes[0] = 9;
    tess.indexCount = 1;
    RB_AppendIndexes(words, 100);
    RB_AppendIndexes(halves, 7);
    EXPECT_THAT(tess.Indexes(),
                testing::ElementsAre(9, 100, 101, 102, 102, 101, 103, 70100, 7, 8, 9, 9, 8, 10, 10, 11, 12, 65542, 14));

    // Counts shorter than a vector, of whole vectors, and of whole vectors and a part, after a batch that holds an
    // odd count already; what lies after the appended indexes is left as it was.
    constexpr uint32_t kUntouched = 0xdeadbeef;
    for (size_t count = 0; count <= 19; ++count) {
        std::vector<uint32_t> wordsOf(count);
        std::vector<uint16_t> halvesOf(count);
        // The values start at the top of the 16-bit range. With the base of 5 added, the first two
        // become 65540 and 65537, beyond 16 bits, and the third becomes 65534, still within them.
        for (size_t i = 0; i < count; ++i) wordsOf[i] = halvesOf[i] = static_cast<uint16_t>(65535 - 3 * i);
        for (const bool wide : {false, true}) {
            tess.indexes.fill(kUntouched);
            tess.indexCount = 3;
            wide ? RB_AppendIndexes(wordsOf, 5) : RB_AppendIndexes(halvesOf, 5);
            ASSERT_EQ(tess.indexCount, static_cast<int>(3 + count)) << count;
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(tess.indexes[3 + i], 5 + wordsOf[i]) << count << " " << i;
            // The slot after the last index and the one before the first must still hold the
            // marker, so a vector store may not spill over either end.
            EXPECT_EQ(tess.indexes[3 + count], kUntouched) << count;
            EXPECT_EQ(tess.indexes[2], kUntouched) << count;
        }
    }
}

TEST_F(Tessellation, DebugFiltersHideBatchesBySizeAndSort) {
    struct Case {
        const char* cvar;
        int indexCount;
        float sort;
        bool afterFirstView;
        int sceneNumber;
        bool drawn;
    };
    // The cases pin the limits: 512 indexes still count as small and 2000 already as large. A sort
    // above r_debugSort is hidden and an equal one drawn, but once a view has been drawn the
    // filter leaves the second scene alone.
    constexpr Case kCases[] = {
        {"r_skipSmallBatches", 512, kSortOpaque, false, 1, false},
        {"r_skipSmallBatches", 513, kSortOpaque, false, 1, true},
        {"r_skipLargeBatches", 2000, kSortOpaque, false, 1, false},
        {"r_skipLargeBatches", 1999, kSortOpaque, false, 1, true},
        {"r_debugSort", 3, 5, false, 1, false},
        {"r_debugSort", 3, 5, true, 2, true},
        {"r_debugSort", 3, 3, false, 1, true},
        // The first scene's own view, after a portal view of it was drawn.
        {"r_debugSort", 3, 5, true, 1, false},
    };
    for (const Case& test : kCases) {
        // The sort filter takes a limit of 3 and the other two are switches. The names are
        // compared as strings, since comparing the pointers would not compare the text.
        engine.SetCvar(test.cvar, test.cvar == std::string("r_debugSort") ? "3" : "1");
        shader.sort = test.sort;
        backEnd.frame.viewDrawn = test.afterFirstView;
        backEnd.view.sceneNumber = test.sceneNumber;
        testBackend = {};
        R_BeginTessSurface(shader, 0);
        // Only the counts are set, without vertex data, because the filters decide by size and
        // sort and the recording back end just notes the batch.
        tess.vertexCount = 3;
        tess.indexCount = test.indexCount;
        RB_EndSurface();
        EXPECT_EQ(testBackend.batches.size(), test.drawn ? 1u : 0u) << test.cvar << " " << test.indexCount;
        EXPECT_EQ(testBackend.worldBufferUnbinds, test.drawn ? 0 : 1) << "a hidden batch leaves no buffer bound";
        EXPECT_EQ(tess.indexCount, 0);
        // Each filter is switched off again so that it cannot hide the batch of the next case.
        engine.SetCvar(test.cvar, "0");
    }
    engine.SetCvar("r_debugSort", "3");
    shader.sort = 5;
    backEnd.frame.viewDrawn = true;
    backEnd.view.sceneNumber = 1;
    // Sort 5 is above the limit and the scene is the first, so a 3D batch would be hidden; the 2D
    // projection alone lets this one through.
    backEnd.projection2D = true;
    testBackend = {};
    R_BeginTessSurface(shader, 0);
    AddTriangle();
    RB_EndSurface();
    EXPECT_EQ(testBackend.batches.size(), 1u) << "pictures over the first scene are drawn";
    backEnd.projection2D = false;

    // The limit of 3 is still set, so sort 5 gets through only because it is named as the
    // exception.
    engine.SetCvar("r_debugSortExcept", "5");
    shader.sort = 5;
    backEnd.frame.viewDrawn = false;
    testBackend = {};
    R_BeginTessSurface(shader, 0);
    AddTriangle();
    RB_EndSurface();
    EXPECT_EQ(testBackend.batches.size(), 1u) << "the excepted sort is drawn";
}

/// A world vertex whose every field differs from those of the others, with a negative zero among them.
BspVertex DistinctVertex(int n) {
    // The fields are built from n by different sums, so a field copied from the wrong vertex or to
    // the wrong place shows. The y of -0.0 equals 0.0 as a float and differs only in its bytes.
    const auto f = static_cast<float>(n);
    return {.position = {f, -0.0f, f + 0.5f},
            .st = {f + 0.25f, -f},
            .lightmap = {f / 8, f + 2},
            .normal = {-f, f + 0.125f, 1},
            .color = {static_cast<uint8_t>(n), 2, static_cast<uint8_t>(255 - n), 4}};
}

template <typename Value>
bool SameBytes(const Value& a, const Value& b) {
    // Bytes are compared instead of values, so -0.0 differs from 0.0 and a NaN matches itself.
    // That holds for types without padding, whose bytes would be arbitrary.
    return std::memcmp(&a, &b, sizeof(Value)) == 0;
}

/// Whether the batch's slot holds the vertex as the batch keeps it, and holds a normal only where it takes them.
testing::AssertionResult SlotHolds(size_t slot, const BspVertex& vertex, uint32_t dlightBits, bool normals) {
    // Callers must fill tess.normal with 7s before tessellating. Where the batch takes no normals,
    // the 7s must still be there afterwards.
    constexpr Vec4 kUntouched = {7, 7, 7, 7};
    const bool same = SameBytes(tess.xyz[slot], Vec4::From(vertex.position, 1)) &&
                      SameBytes(tess.normal[slot], normals ? Vec4::From(vertex.normal, 0) : kUntouched) &&
                      SameBytes(tess.texCoords0[slot], vertex.st) &&
                      SameBytes(tess.texCoords1[slot], vertex.lightmap) &&
                      SameBytes(tess.vertexColors[slot], vertex.color) && tess.vertexDlightMask[slot] == dlightBits;
    return same ? testing::AssertionSuccess() : testing::AssertionFailure() << "slot " << slot;
}

TEST_F(Tessellation, WorldSurfacesCopyEachFieldOfTheirVerticesIntoTheBatch) {
    // Three by three, so that a grid keeps either every column or, without the middle one, two of each row.
    std::vector<BspVertex> vertices;
    for (int i = 0; i < 9; ++i) vertices.push_back(DistinctVertex(i + 1));
    std::vector<uint32_t> indexes = {0, 1, 2};
    TriangleSurface soup;
    soup.kind = SK_TRIANGLES;
    soup.vertices = std::span(vertices).first(3);
    soup.indexes = indexes;
    soup.dlightBits = 5;
    std::vector<float> rowErrors(3, 0), columnErrors = rowErrors;
    PatchGrid grid;
    grid.kind = SK_GRID;
    grid.vertices = vertices;
    grid.width = grid.height = 3;
    grid.rowErrors = rowErrors;
    grid.columnErrors = columnErrors;
    grid.dlightBits = 6;
    backEnd.view.flags = kViewShadowMap;  // Keeps every line whose error is within r_lodCurveError.

    for (const bool normals : {false, true}) {
        // An error of 1e9 is beyond the allowed curve error even in a shadow map, so the middle
        // column drops out and 3 + 3 * 2 = 9 vertices remain instead of 12.
        for (const float middleColumnError : {0.0f, 1e9f}) {
            std::ranges::fill(tess.normal, Vec4{7, 7, 7, 7});
            tess.Empty();
            tess.needsNormals = normals;
            columnErrors[1] = middleColumnError;
            // The grid remembers the detail it was last drawn with. The column error has just
            // changed underneath it, so that memory is reset.
            grid.drawnDetail = {};
            RB_TessSurface(soup);
            RB_TessSurface(grid);
            const std::vector<int> gridColumns = middleColumnError == 0 ? std::vector{0, 1, 2} : std::vector{0, 2};
            ASSERT_EQ(tess.vertexCount, static_cast<int>(3 + 3 * gridColumns.size()));
            for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SlotHolds(i, vertices[i], 5, normals)) << normals;
            size_t slot = 3;
            for (int row = 0; row < 3; ++row) {
                for (const int column : gridColumns) {
                    EXPECT_TRUE(SlotHolds(slot++, grid.At(row, column), 6, normals)) << normals << middleColumnError;
                }
            }
        }
    }
}

TEST_F(Tessellation, APolygonAndAQuadWriteTheirCornersWithOneNormal) {
    for (const bool normals : {false, true}) {
        std::ranges::fill(tess.normal, Vec4{7, 7, 7, 7});
        tess.Empty();
        tess.needsNormals = normals;
        // Leftover light bits and second coordinates are planted in the slots, since a polygon has
        // to write zeros there and not leave them alone.
        tess.vertexDlightMask.fill(9);
        tess.texCoords1.fill({3, 3});
        AddPolygon({{0, 0, 0}, {0, 8, 0}, {8, 0, 0}, {8, 8, 1}});
        // As AddPolygon gives each corner.
        const Vec2 polygonCoords = {0.75f, 0.5f};
        const ByteColor polygonColor = {10, 20, 30, 40};
        ASSERT_EQ(tess.vertexCount, 4);
        EXPECT_THAT(tess.Indexes(), testing::ElementsAre(0, 1, 2, 0, 2, 3));
        // The normal comes from the first three corners: the edges (0, 8, 0) and (8, 0, 0) give
        // (0, 0, -1). The fourth corner is raised to z 1 and does not tilt it.
        const Vec4 polygonNormal = normals ? Vec4{0, 0, -1, 0} : Vec4{7, 7, 7, 7};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(SameBytes(tess.normal[i], polygonNormal)) << i;
            EXPECT_TRUE(SameBytes(tess.texCoords0[i], polygonCoords)) << i;
            EXPECT_TRUE(SameBytes(tess.texCoords1[i], Vec2{})) << i;
            EXPECT_TRUE(SameBytes(tess.vertexColors[i], polygonColor)) << i;
            EXPECT_EQ(tess.vertexDlightMask[i], 0u) << i;
        }
        EXPECT_TRUE(SameBytes(tess.xyz[3], Vec4{8, 8, 1, 1}));

        // The corners are the centre plus and minus the two axes. The second, slot 5, is minus the
        // first axis plus the second, (-1, 0, 1), and pairs the second s with the first t, (0.75,
        // 0.5).
        RB_AppendBillboardExt({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 3, 4}, {0.25f, 0.5f}, {0.75f, 1});
        ASSERT_EQ(tess.vertexCount, 8);
        EXPECT_THAT(tess.Indexes().subspan(6), testing::ElementsAre(4, 5, 7, 7, 5, 6));
        // A billboard faces the viewer even in a batch that takes no normals.
        const Vec4 quadNormal = Vec4::From(-backEnd.view.axis[kAxisForward], 0);
        const Vec2 corner = {0.75f, 0.5f};
        EXPECT_TRUE(SameBytes(tess.xyz[5], Vec4{-1, 0, 1, 1}));
        EXPECT_TRUE(SameBytes(tess.texCoords0[5], corner));
        EXPECT_TRUE(SameBytes(tess.texCoords1[5], corner));
        EXPECT_TRUE(SameBytes(tess.normal[5], quadNormal));
        EXPECT_TRUE(SameBytes(tess.vertexColors[5], ByteColor{1, 2, 3, 4}));
        EXPECT_EQ(tess.vertexDlightMask[5], 0u);
    }
}

TEST_F(Tessellation, AScreenQuadWritesEachCornerWithItsOwnCoordinatesAfterWhatTheBatchHolds) {
    for (const bool normals : {false, true}) {
        std::ranges::fill(tess.normal, Vec4{7, 7, 7, 7});
        tess.Empty();
        tess.needsNormals = normals;
        tess.vertexDlightMask.fill(9);
        // An odd count, so that the corners' coordinates do not start on a vector's boundary.
        AddTriangle();
        // The first two pairs are a corner and a size, the last two the coordinates of opposite
        // corners. From (10, 20) and size (30, 40) the far corner is (40, 60), and the slots go
        // round the rectangle from the given corner.
        RB_AppendQuad({{10, 20}, {30, 40}, {0.125f, 0.25f}, {0.5f, 0.75f}}, {1, 2, 3, 4});
        ASSERT_EQ(tess.vertexCount, 7);
        EXPECT_THAT(tess.Indexes().subspan(3), testing::ElementsAre(6, 3, 5, 5, 3, 4));
        const Vec4 corners[] = {{10, 20, 0, 1}, {40, 20, 0, 1}, {40, 60, 0, 1}, {10, 60, 0, 1}};
        const Vec2 coords[] = {{0.125f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f}, {0.125f, 0.75f}};
        const Vec4 normal = normals ? Vec4::From(-backEnd.view.axis[kAxisForward], 0) : Vec4{7, 7, 7, 7};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(SameBytes(tess.xyz[3 + i], corners[i])) << i;
            EXPECT_TRUE(SameBytes(tess.texCoords0[3 + i], coords[i])) << i;
            EXPECT_TRUE(SameBytes(tess.texCoords1[3 + i], coords[i])) << i;
            EXPECT_TRUE(SameBytes(tess.normal[3 + i], normal)) << i;
            EXPECT_TRUE(SameBytes(tess.vertexColors[3 + i], ByteColor{1, 2, 3, 4})) << i;
            EXPECT_EQ(tess.vertexDlightMask[3 + i], 0u) << i;
        }
        // The triangle before it keeps its corners.
        EXPECT_TRUE(SameBytes(tess.texCoords0[2], Vec2{0.75f, 0.5f}));
        EXPECT_TRUE(SameBytes(tess.vertexColors[2], ByteColor{10, 20, 30, 40}));
        EXPECT_TRUE(SameBytes(tess.xyz[2], Vec4{8, 0, 0, 1}));
    }
}

TEST_F(Tessellation, AGridIsCutIntoBatchesWithoutLosingACell) {
    // A triangle is in the batch first, so the grid has to begin in one that is partly full.
    AddTriangle();
    RB_TessSurface(FlatGrid(kMaxGridSize, 0));
    RB_EndSurface();
    int indexes = 0;
    for (const DrawnBatch& batch : testBackend.batches) indexes += batch.indexCount;
    // Each cell takes two triangles, or six indexes, and the triangle before the grid adds three.
    // Indexes are summed and not vertices, because a row on a cut may be written to both batches.
    EXPECT_EQ(indexes, 3 + 6 * Square(kMaxGridSize - 1));
}

TEST_F(Tessellation, AGridsCountsAreKnownBeforeItIsCut) {
    for (const auto& [size, error] : {std::pair{kMaxGridSize, 0.0f}, {40, 0.0f}, {5, 0.3f}, {2, 0.0f}}) {
        testBackend.batches.clear();
        const FlatGrid grid(size, error);
        // The detail is computed from the same error level that drawing uses. The counts predicted
        // from it can match only if the grid starts in an empty batch, which RB_EndSurface ensures
        // for each size.
        const GridDetail detail = R_ComputeGridLodSteps(grid, RB_GridLodError(grid));
        RB_TessSurface(grid);
        RB_EndSurface();
        BatchCounts drawn;
        for (const DrawnBatch& batch : testBackend.batches) {
            drawn.vertices += batch.vertexCount;
            drawn.indexes += batch.indexCount;
        }
        EXPECT_EQ(RB_GridCountsInEmptyBatches(detail), drawn) << size;
        // Guards against a match of zero with zero.
        EXPECT_GT(drawn.indexes, 0) << size;
    }
}

TEST_F(Tessellation, VerticesAfterWorldBufferItemsDrawThemAndLetGoOfTheBuffersOnce) {
    shader.inWorldBuffers = true;
    R_BeginTessSurface(shader, 0);
    FlatGrid grid(3, 0.3f);
    // A buffer item together with a shader kept in the world buffers lets the grids be queued as
    // items instead of as vertices, which turns worldBufferMode on.
    grid.bufferItem = 1;
    RB_TessSurface(grid);
    RB_TessSurface(grid);
    ASSERT_TRUE(tess.worldBufferMode);
    ASSERT_TRUE(backendHoldsWorldBuffers);

    // Items and vertices cannot share a batch, so the queued grids are drawn and the buffers let
    // go before the triangle is written.
    AddTriangle();
    ASSERT_EQ(testBackend.batches.size(), 1u) << "the items are drawn before the vertices";
    EXPECT_EQ(testBackend.worldBufferUnbinds, 1);
    EXPECT_FALSE(tess.worldBufferMode);
    AddTriangle();
    RB_AppendQuad({{1, 2}, {3, 4}, {0, 0}, {1, 1}}, kByteColorWhite);
    EXPECT_EQ(testBackend.worldBufferUnbinds, 1) << "a back end that holds nothing is not asked again";
    // Two triangles and a quad, 3 + 3 + 4 vertices, have gathered in one batch since the items
    // were drawn.
    EXPECT_EQ(tess.vertexCount, 10);

    // Whatever the back end took hold of since, for instance to draw depth alone, it is asked to let go of.
    backendHoldsWorldBuffers = true;
    AddTriangle();
    EXPECT_EQ(testBackend.worldBufferUnbinds, 2);
    EXPECT_EQ(testBackend.batches.size(), 1u);
}

TEST_F(Tessellation, AGridLosesDetailWithDistanceButNotInAShadowMap) {
    FlatGrid grid(5, 0.3f);
    // The allowed error is r_lodCurveError, 250, over the distance. At 800 it is 0.3125, above the
    // grid's 0.3, and all 25 points stay; at 1000 it is 0.25 and only the four corners do.
    const auto verticesAt = [&](float distance, uint32_t viewFlags) {
        grid.lodOrigin = {distance, 0, 0};
        backEnd.view.flags = viewFlags;
        tess.Empty();
        RB_TessSurface(grid);
        return tess.vertexCount;
    };
    EXPECT_EQ(verticesAt(800, 0), 25);
    EXPECT_EQ(verticesAt(1000, 0), 4);
    EXPECT_EQ(verticesAt(1000, kViewShadowMap), 25);

    // A pass drawn over the world buffers with an equal depth test must meet their full detail.
    struct Case {
        const char* pass;
        int bufferItem;
        bool lightPass, staticShader, sunReceiver;
        uint32_t dlightBits;
        int vertices;
    };
    // Full detail at distance 1000 needs both sides to agree: a light pass with a static shader,
    // or a sun receiver whose grid is in the buffers and has no dynamic light. If either condition
    // fails, the grid falls back to 4 vertices.
    constexpr Case kCases[] = {
        {"light pass over a static shader", 1, true, true, false, 0, 25},
        {"light pass over another shader", 1, true, false, false, 0, 4},
        {"sun receiver over the buffers", 1, false, false, true, 0, 25},
        {"sun receiver over a dynamically lit grid", 1, false, false, true, 1, 4},
        {"sun receiver over a grid outside the buffers", 0, false, false, true, 0, 4},
    };
    for (const Case& test : kCases) {
        grid.bufferItem = test.bufferItem;
        grid.dlightBits = test.dlightBits;
        tess.lightPass = test.lightPass;
        tess.sunReceiverBatch = test.sunReceiver;
        shader.inWorldBuffers = test.staticShader;
        EXPECT_EQ(verticesAt(1000, 0), test.vertices) << test.pass;
    }
}

TEST_F(Tessellation, AGridCopiesTheVerticesOfItsKeptLinesInRowOrder) {
    FlatGrid grid(5, 0.3f);
    for (BspVertex& point : grid.points) {
        // These normals are not of unit length, so a copy that normalised them on the way would
        // fail.
        point.normal = point.position + Vec3{0, 0, 1};
        point.st = {point.position.x, 2};
        point.lightmap = {3, point.position.y};
        point.color = {static_cast<uint8_t>(point.position.x), static_cast<uint8_t>(point.position.y), 5, 6};
    }
    grid.dlightBits = 4;
    // Near, every line is kept; far, only the outer ones.
    for (const auto& [distance, lines] : {std::pair{800.0f, std::vector<int>{0, 1, 2, 3, 4}}, {1000.0f, {0, 4}}}) {
        for (const bool normals : {false, true}) {
            std::ranges::fill(tess.normal, Vec4{7, 7, 7, 7});
            tess.Empty();
            tess.needsNormals = normals;
            grid.lodOrigin = {distance, 0, 0};
            AddTriangle();
            RB_TessSurface(grid);
            ASSERT_EQ(tess.vertexCount, static_cast<int>(3 + lines.size() * lines.size())) << distance;
            // The triangle fills slots 0 to 2, so the grid starts at an odd slot, and its vertices
            // must follow row by row without gaps for dropped lines.
            size_t at = 3;
            for (const int row : lines) {
                for (const int column : lines) {
                    const BspVertex& from = grid.points[static_cast<size_t>(row * 5 + column)];
                    const std::string where = std::to_string(row) + "," + std::to_string(column);
                    EXPECT_TRUE(SameBytes(tess.xyz[at], Vec4::From(from.position, 1))) << where;
                    EXPECT_TRUE(SameBytes(tess.normal[at], normals ? Vec4::From(from.normal, 0) : Vec4{7, 7, 7, 7}))
                        << where;
                    EXPECT_TRUE(SameBytes(tess.texCoords0[at], from.st)) << where;
                    EXPECT_TRUE(SameBytes(tess.texCoords1[at], from.lightmap)) << where;
                    EXPECT_TRUE(SameBytes(tess.vertexColors[at], from.color)) << where;
                    EXPECT_EQ(tess.vertexDlightMask[at], 4u) << where;
                    ++at;
                }
            }
        }
    }
}

TEST_F(Tessellation, AGridDrawnAgainKeepsTheLinesOfItsNewDetail) {
    // The outer lines stay whatever their error; the inner ones go, one by one, as the level falls past theirs.
    FlatGrid grid(6, 0);
    grid.errors = {9, 0.5f, 0.25f, std::numeric_limits<float>::quiet_NaN(), 0.25f, 0};
    grid.columnErrors = grid.rowErrors = grid.errors;
    const auto keptAt = [&](float distance) {
        grid.lodOrigin = {distance, 0, 0};
        tess.Empty();
        RB_TessSurface(grid);
        return tess.vertexCount;
    };
    // r_lodCurveError 250 over the distance: 500 gives 0.5, 1000 gives 0.25, 2000 gives 0.125.
    const std::pair<float, int> kDistancesAndLines[] = {{2000, 2}, {1000, 4}, {999, 4},  {500, 5}, {501, 4},
                                                        {2000, 2}, {500, 5},  {1001, 2}, {1000, 4}};
    for (const auto& [distance, lines] : kDistancesAndLines) {
        EXPECT_EQ(keptAt(distance), lines * lines) << "at " << distance;
        // The detail the grid remembered is compared with one computed from nothing, so a shortcut
        // on the second draw may not change which lines stay.
        const GridDetail fresh = R_ComputeGridLodSteps(grid, RB_GridLodError(grid));
        EXPECT_TRUE(std::ranges::equal(grid.drawnDetail.Rows(), fresh.Rows())) << "at " << distance;
        EXPECT_TRUE(std::ranges::equal(grid.drawnDetail.Columns(), fresh.Columns())) << "at " << distance;
    }
}

TEST_F(Tessellation, RailRingsFollowTheSegmentLength) {
    SceneEntity rail{};
    rail.reType = kRefRailRings;
    backEnd.entity = &rail;
    const auto rings = [&](float length) {
        rail.origin = {length, 0, 0};
        tess.Empty();
        RB_TessSurface({SK_ENTITY});
        // A ring is four vertices, hence the division. The x of the first vertex shows how far
        // along the rail the rings begin.
        return std::pair(tess.vertexCount / 4, tess.xyz[0].x);
    };
    EXPECT_EQ(rings(40), std::pair(1, 0.0f));
    // The numbers fit segments of 32 units: 40 holds one, drawn at the start, while 100 holds
    // three, of which the first is left out, so two rings begin at x 32.
    EXPECT_EQ(rings(100), std::pair(2, 32.0f));
    engine.SetCvar("r_railSegmentLength", "0");
    // A segment length of 0 must not divide by zero. The result fits a length of 1: 100 segments
    // less the first.
    EXPECT_EQ(rings(100).first, 99);
}

TEST_F(Tessellation, SpritesRailCoresAndBoltsFaceTheViewer) {
    backEnd.view.axis = kIdentityAxis;
    backEnd.view.origin = {50, 0, 50};
    SceneEntity shape{};
    shape.shaderColor = {200, 101, 43, 255};
    backEnd.entity = &shape;
    const auto tessellate = [&] {
        tess.Empty();
        RB_TessSurface({SK_ENTITY});
    };

    shape.reType = kRefSprite;
    shape.radius = 10;
    tessellate();
    // With the identity axis, left is +y and up is +z, so a radius of 10 puts the first corner at
    // (0, 10, 10). A mirrored view turns left over and leaves up as it is.
    EXPECT_EQ(tess.xyz[0], (Vec4{0, 10, 10, 1})) << "left and up of the view";
    backEnd.view.flags = kViewMirrored;
    tessellate();
    EXPECT_EQ(tess.xyz[0], (Vec4{0, -10, 10, 1})) << "a mirror turns the picture over";
    backEnd.view.flags = 0;

    shape.reType = kRefRailCore;
    shape.oldOrigin = {0, 0, 0};
    shape.origin = {100.5f, 0, 0};
    tessellate();
    ASSERT_EQ(tess.vertexCount, 4);
    // A quarter of 200, 101 and 43 truncates to 50, 25 and 10; the alpha stays at 255.
    EXPECT_TRUE(SameBytes(tess.vertexColors[0], ByteColor{50, 25, 10, 255})) << "its start a quarter as bright";
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(SameBytes(tess.vertexColors[i], shape.shaderColor)) << i;
    // The length of 100.5 is cut to the whole number 100 before it is divided by 256.
    EXPECT_FLOAT_EQ(tess.texCoords0[2].x, 100.0f / 256) << "the whole length";
    // The sign of y depends on which edge comes first, so only the distance from the line is
    // compared.
    EXPECT_FLOAT_EQ(B_AbsFloat(tess.xyz[0].y), 6) << "r_railCoreWidth across the line";

    shape.reType = kRefLightning;
    tessellate();
    EXPECT_EQ(tess.vertexCount, 16) << "four blades";
}

TEST_F(Tessellation, CoordinateModifiers) {
    using Kind = CoordModifierKind;
    // Each modifier starts from the polygon's (0.75, 0.5). Scrolling for 5 seconds moves by 1.25
    // and -1.25, of which the fractions 0.25 and 0.75 are added, giving (1, 1.25). The stretch
    // wave is a steady 0.5, which scales by 2 about the centre.
    const struct {
        CoordModifier modifier;
        double time;
        Vec2 expected;
    } kCases[] = {
        {{.kind = Kind::kScroll, .scrollSpeed = {0.25f, -0.25f}}, 5, {1, 1.25f}},
        {{.kind = Kind::kRotate, .degreesPerSecond = 90}, 1, {0.5f, 0.25f}},
        {{.kind = Kind::kStretch, .wave = {.base = 0.5f, .function = WaveFunction::kSin}}, 0, {1, 0.5f}},
        {{.kind = Kind::kOffsetThenScale, .scale = {2, 4}, .offset = {0.25f, 0.5f}}, 0, {2, 4}},
        {{.kind = Kind::kTransform, .matrix = {{{0, 1}, {2, 0}}}, .offset = {1, 1}}, 0, {2, 1.75f}},
    };
    AddTriangle();
    for (auto [modifier, time, expected] : kCases) {
        tess.shaderTime = time;
        // The modifier is passed as a span over the loop's own copy, which lives until the end of
        // the iteration.
        RB_ComputeStageTexCoords(0, {.coordSource = CoordSource::kTexture, .modifiers = {&modifier, 1}});
        EXPECT_NEAR(tess.stageTexCoordPtr[0][2].x, expected.x, 0.001) << int(modifier.kind);
        EXPECT_NEAR(tess.stageTexCoordPtr[0][2].y, expected.y, 0.001) << int(modifier.kind);
    }
}

TEST_F(Tessellation, WavesWrapAndRefuseAFunctionWithoutATable) {
    tess.shaderTime = -0.25;
    // A time of -0.25 has to wrap to 0.75 of the sawtooth, giving 1 + 2 * 0.75 = 2.5. The square
    // wave stands at half its period, where it is -1, giving 1 - 2 = -1.
    EXPECT_FLOAT_EQ(RB_EvaluateWave({1, 2, 0, 1, WaveFunction::kSawtooth}), 2.5f);
    EXPECT_FLOAT_EQ(RB_EvaluateWave({1, 2, 0.5f, 0, WaveFunction::kSquare}), -1);
    EXPECT_EQ(ErrorOf([] { RB_EvaluateWave({.function = WaveFunction::kNoise}); }),
              "TableForFunc called with invalid function '6' in shader 'test'");
    // Halfway between two lattice points the noise is their mean. The negative coordinate checks
    // that the lower point is found by rounding down to -1 and not toward zero.
    EXPECT_FLOAT_EQ(R_Noise4D(-0.5f, 3, 0, 7), (R_Noise4D(-1, 3, 0, 7) + R_Noise4D(0, 3, 0, 7)) / 2);
}

TEST_F(Tessellation, VertexAlphaSurvivesOnlyWithoutOverbright) {
    AddTriangle();
    const ShaderPass stage = {.colors = {{{.colorSource = ColourSource::kVertex}}}};
    RB_ComputeStageColors(stage);
    EXPECT_EQ(tess.stageColors[0][1], (ByteColor{10, 20, 30, 40}));
    // Halving the light halves the colour bytes to 5, 10 and 15, and the alpha of 40 gives way to
    // 255. No alpha source is named in the stage, so this is its default behaviour.
    overbright.identityLight = 0.5f;
    RB_ComputeStageColors(stage);
    EXPECT_EQ(tess.stageColors[0][1], (ByteColor{5, 10, 15, 255}));
}

TEST_F(Tessellation, DimmedVertexColoursTruncateEachByteAlike) {
    // Every byte value in each channel; an odd count, so that some vertices are dimmed in a group and some after it.
    constexpr int kVertices = 255;
    tess.vertexCount = kVertices;
    for (int i = 0; i < kVertices; ++i) {
        tess.vertexColors[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i * 13)};
    }
    // The product is truncated and not rounded: 255 at a light of 0.5 is 127.5 and becomes 127.
    const auto dimmed = [](uint8_t value, float light) { return uint8_t(float(value) * light); };
    for (const float light : {1.0f, 0.5f, 0.25f, 0.3f}) {
        overbright.identityLight = light;
        for (const ColourSource source :
             {ColourSource::kVertex, ColourSource::kOneMinusVertex, ColourSource::kExactVertex}) {
            // The output is cleared for each source, so colours left by the one before cannot pass
            // for new ones.
            tess.stageColors[0].fill({});
            RB_ComputeStageColors({.colors = {{{.colorSource = source, .alphaSource = AlphaSource::kSkip}}}});
            const bool inverted = source == ColourSource::kOneMinusVertex;
            // Exact vertex colours are never dimmed.
            const float factor = source == ColourSource::kExactVertex ? 1 : light;
            for (int i = 0; i < kVertices; ++i) {
                ByteColor in = tess.vertexColors[i];
                // Flipping the bits of a byte gives 255 minus its value. The alpha is inverted
                // along with the colours but is not dimmed, and kSkip keeps it from being
                // replaced.
                if (inverted) in = {uint8_t(~in.r), uint8_t(~in.g), uint8_t(~in.b), uint8_t(~in.a)};
                const ByteColor expected = {dimmed(in.r, factor), dimmed(in.g, factor), dimmed(in.b, factor), in.a};
                ASSERT_EQ(tess.stageColors[0][i], expected) << light << " " << static_cast<int>(source) << " " << i;
            }
        }
    }
}

TEST_F(Tessellation, AFilledColourOrAlphaReachesEveryVertexAndKeepsTheRest) {
    // Six, so that some vertices are filled in a group and some after it.
    constexpr int kVertices = 6;
    tess.vertexCount = kVertices;
    for (int i = 0; i < kVertices; ++i) tess.vertexColors[i] = {uint8_t(i), uint8_t(10 * i), uint8_t(20 * i), 99};
    backEnd.entity->shaderColor = {1, 2, 3, 44};
    // The alpha source overwrites the 99 that came with the vertex colours and must leave the
    // three colour bytes beside it alone.
    RB_ComputeStageColors({.colors = {{{.colorSource = ColourSource::kVertex, .alphaSource = AlphaSource::kEntity}}}});
    for (int i = 0; i < kVertices; ++i) {
        EXPECT_EQ(tess.stageColors[0][i], (ByteColor{uint8_t(i), uint8_t(10 * i), uint8_t(20 * i), 44})) << i;
    }
    // The entity colour fills all four bytes, so the 44 is there without an alpha source.
    RB_ComputeStageColors({.colors = {{{.colorSource = ColourSource::kEntity, .alphaSource = AlphaSource::kSkip}}}});
    for (int i = 0; i < kVertices; ++i) EXPECT_EQ(tess.stageColors[0][i], (ByteColor{1, 2, 3, 44})) << i;
}

TEST_F(Tessellation, DiffuseLightingColoursEachVertexByItsOwnNormal) {
    EntityLighting& light = backEnd.entity->lighting;
    light = {
        .direction = kVecUp, .ambient = {10, 20, 30}, .ambientBytes = {10, 20, 30, 40}, .directed = {100, 200, 300}};
    constexpr float kNotANumber = __builtin_nanf("");
    // Six, so that some vertices are lit in a group and some after it.
    const struct {
        Vec3 normal;
        ByteColor color;
    } kCases[] = {
        {{0, 0, 1}, {110, 220, 255, 255}},     {{0, 0, -1}, {10, 20, 30, 40}}, {{0, 0, 0.5f}, {60, 120, 180, 255}},
        {{0, 0, kNotANumber}, {0, 0, 0, 255}}, {{1, 0, 0}, {10, 20, 30, 40}},  {{0, 0.6f, 0.25f}, {35, 70, 105, 255}},
    };
    tess.vertexCount = std::size(kCases);
    for (size_t i = 0; i < std::size(kCases); ++i) tess.normal[i] = Vec4::From(kCases[i].normal, 0);
    RB_ComputeStageColors(
        {.colors = {{{.colorSource = ColourSource::kLightingDiffuse, .alphaSource = AlphaSource::kSkip}}}});
    for (size_t i = 0; i < std::size(kCases); ++i) EXPECT_EQ(tess.stageColors[0][i], kCases[i].color) << i;
}

TEST_F(Tessellation, TheAlphaGeneratorDecidesEvenWhereTheColoursLeftAnAlphaOfTheirOwn) {
    // Two vertices: one faces the light and one faces away, and takes the ambient bytes.
    tess.vertexCount = 2;
    tess.normal[0] = Vec4::From(kVecUp, 0);
    tess.normal[1] = Vec4::From(-kVecUp, 0);
    tess.vertexColors[0] = tess.vertexColors[1] = {1, 2, 3, 4};
    backEnd.entity->shaderColor = {5, 6, 7, 44};
    const struct {
        ColourSource colors;
        AlphaSource alphas;
        uint8_t ambientAlpha;
        int identityLightByte;
        uint8_t expected;
    } kCases[] = {
        {ColourSource::kLightingDiffuse, AlphaSource::kIdentity, 255, 255, 255},
        {ColourSource::kLightingDiffuse, AlphaSource::kIdentity, 40, 255, 255},
        {ColourSource::kLightingDiffuse, AlphaSource::kEntity, 255, 255, 44},
        {ColourSource::kIdentityLighting, AlphaSource::kIdentity, 255, 128, 255},
        {ColourSource::kIdentityLighting, AlphaSource::kIdentity, 255, 255, 255},
        {ColourSource::kEntity, AlphaSource::kIdentity, 255, 255, 255},
        {ColourSource::kEntity, AlphaSource::kEntity, 255, 255, 44},
        {ColourSource::kIdentity, AlphaSource::kOneMinusEntity, 255, 255, 211},
        {ColourSource::kIdentity, AlphaSource::kIdentity, 255, 255, 255},
        {ColourSource::kExactVertex, AlphaSource::kIdentity, 255, 255, 255},
    };
    for (const auto& c : kCases) {
        backEnd.entity->lighting = {.direction = kVecUp, .ambientBytes = {9, 9, 9, c.ambientAlpha}};
        overbright.identityLightByte = c.identityLightByte;
        // The alphas are set to 7 first, so a combination that writes no alpha at all is caught.
        tess.stageColors[0][0].a = tess.stageColors[0][1].a = 7;
        RB_ComputeStageColors({.colors = {{{.colorSource = c.colors, .alphaSource = c.alphas}}}});
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(tess.stageColors[0][i].a, c.expected)
                << static_cast<int>(c.colors) << " " << static_cast<int>(c.alphas) << " " << i;
        }
    }
}

TEST_F(Tessellation, AutospritesTurnToTheViewer) {
    for (const DeformKind kind : {DeformKind::kAutosprite, DeformKind::kAutosprite2}) {
        VertexDeform deform = {.kind = kind};
        shader.deforms = {&deform, 1};
        tess.Empty();
        // A panel 8 wide and 32 high stands edge-on at x 96 to 104 with its centre at x 100.
        // Turned to a viewer looking along x, its corners all come to x 100 and its width opens
        // out along y.
        AddPolygon({{96, 0, 16}, {104, 0, 16}, {104, 0, -16}, {96, 0, -16}});
        RB_ApplyVertexDeforms();
        for (const Vec4& position : tess.Positions()) EXPECT_NEAR(position.x, 100, 0.01);
        // The width was along x and y was 0 throughout, so a distance along y shows that the panel
        // turned and did not merely collapse onto x 100.
        EXPECT_GT(B_AbsFloat(tess.xyz[0].y - tess.xyz[1].y), 7);
    }
    EXPECT_EQ(engine.TakePrinted(), "");
}

TEST_F(Tessellation, AShadowVolumeHasWallsOnlyAlongTheSilhouette) {
    backEnd.entity->lighting.direction = kVecUp;
    AddPolygon({{0, 0, 0}, {0, 8, 0}, {8, 8, 0}, {8, 0, 0}});
    RB_BuildShadowVolume();
    // The square is two triangles. Its four outer edges get a wall of two triangles each, 24
    // indexes, and the diagonal that both triangles share gets none.
    ASSERT_EQ(tess.indexCount, 4 * 6);
    for (int i = 0; i < tess.indexCount; i += 3) {
        const auto corner = [&](int j) { return tess.xyz[tess.indexes[i + j]].Xyz(); };
        // The point (4, 4, 0) is the middle of the square. A positive dot product means that each
        // wall triangle has its front normal on that side, so the winding is the same all the way
        // round.
        EXPECT_GT(Dot(R_FrontNormal(corner(0), corner(1), corner(2)), Vec3{4, 4, 0} - corner(0)), 0);
    }
}

TEST_F(Tessellation, AProjectedLightKeepsOnlyTheTrianglesThatItReaches) {
    AddTriangle();
    AddPolygon({{500, 0, 0}, {500, 8, 0}, {508, 0, 0}});
    AddTriangle();
    // The first two triangles are marked for the light and the third is not. The second is marked
    // but lies 500 units off, beyond the radius of 100, so it is counted as culled; the unmarked
    // one is passed over without being counted.
    std::fill_n(tess.vertexDlightMask.begin(), 6, 2u);
    const ProjectedLight& light =
        RB_ProjectLightOntoBatch({.color = Splat(1), .radius = 100, .localOrigin = {0, 0, 75}}, 2);
    EXPECT_THAT(light.indexes, testing::ElementsAre(0, 1, 2));
    // The vertex lies 75 below the light, and the value fits a falloff of 2 * (100 - 75) / 100 =
    // 0.5.
    EXPECT_FLOAT_EQ(light.colors[0].x, 0.5f);
    EXPECT_EQ(light.culledIndexes, 3);
}

/// Two frames of nine vertices, each with a position and a normal of its own.
struct NineVertexModel : Md3Surface {
    static constexpr size_t kVertices = 9;
    NineVertexModel() {
        for (size_t i = 0; i < points.size(); ++i) {
            // The coordinates stay within 16 bits for all 18 points. The normal bytes do pass 255
            // and wrap in the casts, which still leaves them different from one another.
            const auto step = [&](int a, int b) { return static_cast<int16_t>(a * static_cast<int>(i) + b); };
            points[i] = {{step(37, -300), step(-91, 1000), step(1, 0)},
                         static_cast<uint8_t>(29 * i + 7),
                         static_cast<uint8_t>(53 * i + 11)};
        }
        kind = SK_MD3;
        vertices = points;
        frameBounds = boxes;
        indexes = triangle;
        texCoords = coords;
    }
    std::array<Md3Vertex, 2 * kVertices> points;
    std::array<Bounds, 2> boxes{};
    std::array<uint16_t, 3> triangle = {0, 1, 2};
    std::array<Vec2, kVertices> coords{};
};

TEST_F(Tessellation, AModelSurfaceTakesTheLightsOfItsBatchWhateverTheSlotsHeldBefore) {
    constexpr uint32_t kLight = 2;
    const DynamicLight light = {.color = Splat(1), .radius = 100, .localOrigin = {0, 0, 75}};
    // The slots start with all light bits set. A model that did not write its own slots would be
    // lit by these leftovers, and the empty result below would fail.
    std::fill(tess.vertexDlightMask.begin(), tess.vertexDlightMask.end(), ~0u);
    const Md3Triangle model;
    RB_TessSurface(model);
    EXPECT_TRUE(RB_ProjectLightOntoBatch(light, kLight).indexes.empty());

    // Once a lit surface is in the batch, a model that joins it is lit with it.
    tess.dlightMask = kLight;
    RB_TessSurface(model);
    EXPECT_THAT(RB_ProjectLightOntoBatch(light, kLight).indexes, testing::ElementsAre(3, 4, 5));

    // A larger surface marks each of its slots, and none beyond them.
    const NineVertexModel larger;
    RB_TessSurface(larger);
    EXPECT_THAT(std::span(tess.vertexDlightMask).subspan(6, NineVertexModel::kVertices), testing::Each(kLight));
    EXPECT_EQ(tess.vertexDlightMask[6 + NineVertexModel::kVertices], ~0u);

    // A model surface without vertices fits even a full batch, and marks nothing.
    tess.vertexCount = SHADER_MAX_VERTEXES;
    const MeshSurface empty{};
    // The return value is the first slot of the surface, here one past the last usable slot.
    // Nothing is written there, and the full batch is not drawn to make room.
    EXPECT_EQ(RB_AppendMeshSurface(empty), size_t{SHADER_MAX_VERTEXES});
    EXPECT_EQ(tess.vertexCount, SHADER_MAX_VERTEXES);
    tess.Empty();
}

TEST_F(Tessellation, AModelSurfaceIsTheBatchsSoleMeshOnlyWhileNothingElseJoinsOrRewritesIt) {
    backEnd.entity->lighting.direction = kVecUp;
    const Md3Triangle model;
    RB_TessSurface(model);
    EXPECT_EQ(tess.soleMesh, &model);
    RB_TessSurface(model);
    // The same model twice is still two meshes, since the batch then holds more than one surface's
    // vertices.
    EXPECT_EQ(tess.soleMesh, nullptr);

    tess.Empty();
    // Here the other surface comes first, so the model must notice that the batch was not empty
    // when it joined.
    AddTriangle();
    RB_TessSurface(model);
    EXPECT_EQ(tess.soleMesh, nullptr);

    tess.Empty();
    RB_TessSurface(model);
    tess.Empty();
    EXPECT_EQ(tess.soleMesh, nullptr);

    // A shadow volume writes indexes of its own over the model's.
    RB_TessSurface(model);
    RB_BuildShadowVolume();
    EXPECT_EQ(tess.soleMesh, nullptr);
    tess.Empty();
}

/// A triangle in two frames, the second moved along x.
struct TwoFrameTriangle : Md3Surface {
    // Eight world units in packed steps, so expected positions can be given in whole units.
    static constexpr int16_t kEdge = 8 / kMd3UnitsPerStep;
    TwoFrameTriangle() {
        kind = SK_MD3;
        vertices = points;
        frameBounds = boxes;
        indexes = triangle;
        texCoords = coords;
    }
    // The first three points are frame 0 and the last three are frame 1, which is the same
    // triangle 8 units further along x.
    std::array<Md3Vertex, 6> points = {{{{0, 0, 0}, 0, 0},
                                        {{0, kEdge, 0}, 0, 0},
                                        {{kEdge, 0, 0}, 0, 0},
                                        {{kEdge, 0, 0}, 0, 0},
                                        {{kEdge, kEdge, 0}, 0, 0},
                                        {{2 * kEdge, 0, 0}, 0, 0}}};
    std::array<Bounds, 2> boxes{};
    std::array<uint16_t, 3> triangle = {0, 1, 2};
    std::array<Vec2, 3> coords{};
};

TEST_F(Tessellation, AModelPoseIsBlendedOncePerViewForExactlyItsFramesAndWeight) {
    SceneEntity entity{};
    entity.frame = 1;
    backEnd.entity = &entity;
    const auto firstX = [&](const Md3Surface& surface, float backLerp) {
        entity.backLerp = backLerp;
        tess.Empty();
        RB_TessSurface(surface);
        return tess.xyz[0].x;
    };
    RB_ForgetBlendedPoses();
    // More poses than a view used to hold, each found again.
    std::vector<TwoFrameTriangle> models(600);
    // Vertex 0 is at x 8 in frame 1 and at 0 in frame 0, so a weight of 0.25 on the older frame
    // gives 8 * 0.75 = 6.
    for (const TwoFrameTriangle& model : models) EXPECT_EQ(firstX(model, 0.25f), 6);
    // Point 3 is vertex 0 of frame 1. With its x at 0 a fresh blend gives 0, so a 6 below can only
    // come from the stored pose.
    for (TwoFrameTriangle& model : models) model.points[3].steps[0] = 0;
    for (const TwoFrameTriangle& model : models) EXPECT_EQ(firstX(model, 0.25f), 6) << "blended once in the view";
    EXPECT_EQ(firstX(models[0], 0.5f), 0) << "another weight is another pose";
    RB_ForgetBlendedPoses();
    EXPECT_EQ(firstX(models[1], 0.25f), 0) << "the next view blends again";
    tess.Empty();
    // The back end pointed at an entity local to this function, so it is put back before that
    // entity goes out of scope.
    backEnd.entity = &backEnd.worldEntity;
}

TEST_F(Tessellation, AModelPoseIsTheSameBlendedNowOrCopiedAndStillPosesFollowTheirFrame) {
    TwoFrameTriangle model;
    // The packed normals are made different for each vertex, as equal ones would hide a normal
    // taken from the wrong vertex or frame.
    for (size_t i = 0; i < model.points.size(); ++i) {
        model.points[i].tilt = static_cast<uint8_t>(17 * i + 5);
        model.points[i].bearing = static_cast<uint8_t>(40 * i + 3);
    }
    SceneEntity entity{};
    entity.frame = 1;
    backEnd.entity = &entity;
    const auto pose = [&](float backLerp) {
        entity.backLerp = backLerp;
        tess.Empty();
        RB_TessSurface(model);
        return std::pair(std::vector(tess.xyz.begin(), tess.xyz.begin() + 3),
                         std::vector(tess.normal.begin(), tess.normal.begin() + 3));
    };
    RB_ForgetBlendedPoses();
    const auto blended = pose(0.25f);
    EXPECT_EQ(pose(0.25f), blended) << "the copy of the pose is what its first draw took";
    EXPECT_NE(pose(0.5f), blended);

    // Without weight on the older frame, the pose is the frame's own, whatever the older frame is.
    const auto still = pose(0);
    // With a weight of 0 the older frame must not enter the result, so changing it from 0 to 1 may
    // not change a bit. The x of 8 is that of frame 1.
    entity.oldFrame = 1;
    EXPECT_EQ(pose(0), still);
    EXPECT_FLOAT_EQ(still.first[0].x, 8);
    EXPECT_FLOAT_EQ(still.first[0].w, 1);
    EXPECT_NEAR(Length(Vec3{still.second[1].x, still.second[1].y, still.second[1].z}), 1, 1e-5f);
    tess.Empty();
    backEnd.entity = &backEnd.worldEntity;
}

/// The unit normal of a packed vertex, from the sine table.
Vec3 PackedNormal(const Md3Vertex& vertex) {
    constexpr size_t kEntriesPerStep = kWaveTableSize / 256;
    const auto sine = [](size_t steps) { return R_SineTableEntry(steps * kEntriesPerStep); };
    // Cosine is read 256 entries ahead, a quarter turn in a table of 1024, and wraps at the
    // table's end. Sine needs no wrap, since a byte's largest step, 255, still falls inside the
    // table.
    const auto cosine = [](size_t steps) { return R_SineTableEntry((steps * kEntriesPerStep + 256) % kWaveTableSize); };
    // The bearing turns about z and the tilt leans away from it, so a tilt of 0 is straight up
    // whatever the bearing.
    return {cosine(vertex.bearing) * sine(vertex.tilt), sine(vertex.bearing) * sine(vertex.tilt), cosine(vertex.tilt)};
}

TEST_F(Tessellation, EveryVertexOfAModelIsBlendedAsTheScalarFormulaBlendsIt) {
    // Nine vertices: blended four at a time and one at a time, each compared to the bit.
    NineVertexModel model;
    const auto& points = model.points;
    constexpr size_t kVertices = NineVertexModel::kVertices;
    SceneEntity entity{};
    entity.frame = 1;
    entity.backLerp = 0.3f;
    backEnd.entity = &entity;
    RB_ForgetBlendedPoses();
    for (int draw = 0; draw < 2; ++draw) {  // blended, then copied from the view's store
        tess.Empty();
        RB_TessSurface(model);
        for (size_t i = 0; i < kVertices; ++i) {
            const Md3Vertex& current = points[kVertices + i];
            const Md3Vertex& old = points[i];
            const Vec3 position = Lerp(current.Position(), old.Position(), entity.backLerp);
            const Vec3 mixed = Lerp(PackedNormal(current), PackedNormal(old), entity.backLerp);
            // The expected normal is scaled with the same quick reciprocal root as the blend. An
            // exact square root could differ in the last bits, and the comparison below allows no
            // difference.
            const Vec3 normal = mixed * B_QuickReciprocalSqrt(Dot(mixed, mixed));
            EXPECT_EQ(tess.xyz[i], Vec4::From(position, 1)) << "vertex " << i;
            EXPECT_EQ(tess.normal[i], Vec4::From(normal, 0)) << "vertex " << i;
        }
    }
    tess.Empty();
    backEnd.entity = &backEnd.worldEntity;
}

TEST_F(Tessellation, CelBandsAndOutlineColours) {
    engine.SetCvar("r_celShadingSteps", "2");
    // The results fit bands at 0, 127 and 255 with each channel raised to the band above: 180 goes
    // to 255, 90 to 127, and 0 stays. The alpha of 7 is passed through.
    EXPECT_EQ(RB_CelQuantizeColor({180, 90, 0, 7}), (ByteColor{255, 127, 0, 7}));
    engine.SetCvar("r_celOutlineColor", "300 0 9.6");
    // 300 is held at 255 and 9.6 rounds to 10. The text has no alpha, which comes out as 255.
    EXPECT_EQ(R_CelOutlineBaseColor(), (ByteColor{255, 0, 10, 255}));
    // Two numbers are too few for a colour, so the last good one stays in force.
    engine.SetCvar("r_celOutlineColor", "0 255");
    EXPECT_EQ(R_CelOutlineBaseColor(), (ByteColor{255, 0, 10, 255}));
}

TEST_F(Tessellation, ASkyTriangleAcrossAnEdgeShowsBothSidesOfTheBox) {
    Image side{};
    shader.sky.outerBox.fill(&side);
    engine.SetCvar("r_nocull", "1");
    backEnd.view.farDistance = 1000;
    // The first corner leans toward +x and the second toward +y, with the third on the plane
    // between them, so the triangle needs two sides of the box.
    AddPolygon({{100, 80, 0}, {80, 100, 0}, {90, 90, 10}});
    RB_DrawSkyBatch([] { FAIL() << "there are no clouds"; });
    EXPECT_EQ(testBackend.batches.size(), 2u);
}

TEST_F(Tessellation, ASkyTriangleIsSplitByTheOnePlaneItCrossesThoughItSharesCornersWithOneThatCrossesNone) {
    // A fan of two triangles in front of the eye: the first lies wholly toward +x, the second crosses only the last
    // plane, between +x and up. Whole, the second would have shown on +x alone.
    Image side{};
    shader.sky.outerBox.fill(&side);
    engine.SetCvar("r_nocull", "1");
    backEnd.view.farDistance = 1000;
    // A corner belongs to the up side when its height exceeds its forward distance. The last one,
    // 110 against 100, is the only such corner.
    AddPolygon({{100, 0, 60}, {100, 10, 50}, {100, 10, 55}, {100, 0, 110}});
    RB_DrawSkyBatch([] { FAIL() << "there are no clouds"; });
    ASSERT_EQ(testBackend.batches.size(), 2u);
    EXPECT_EQ(testBackend.batches[0].vertexCount, 2 * 3) << "+x: two columns, and rows up to its top edge";
    EXPECT_EQ(testBackend.batches[1].vertexCount, 2 * 2) << "up: the corner cut off the second triangle";
}

TEST_F(Tessellation, SkyTrianglesAreClippedByEveryPlaneTheirPiecesCross) {
    // Around a corner of the box: the pieces cut off by the first plane are cut again by two more. Far out, where the
    // pieces are clipped against every later plane, the same three sides show.
    Image side{};
    shader.sky.outerBox.fill(&side);
    engine.SetCvar("r_nocull", "1");
    backEnd.view.farDistance = 1000;
    for (const float scale : {1.0f, 200.0f}) {
        testBackend.batches.clear();
        tess.Empty();
        // Each corner has a different largest coordinate, x, y and z in turn, so the triangle
        // reaches three sides. Scaling by 200 leaves the directions from the eye as they were and
        // so the sides too.
        AddPolygon({Vec3{100, 90, 80} * scale, Vec3{80, 100, 90} * scale, Vec3{90, 80, 100} * scale});
        RB_DrawSkyBatch([] { FAIL() << "there are no clouds"; });
        EXPECT_EQ(testBackend.batches.size(), 3u) << scale;
    }
}

TEST_F(Tessellation, AFlareFadesInAndIsDroppedOnceHidden) {
    ViewSetup& view = backEnd.view;
    // A flare is tested at its place on the screen, so the view needs a viewport, fields of view
    // and a finished projection before one is queued.
    view.viewport = {0, 0, 640, 480};
    view.fovX = view.fovY = 90;
    view.farDistance = 1000;
    R_SetupViewerOrientation(view);
    R_BuildProjectionMatrix(view, 4, true);
    R_FinishProjectionDepth(view);
    backEnd.orientation = view.world;
    builtinShaders.flare = &shader;
    R_ResetFlareList();

    const FlareSurface flare = {{SK_FLARE}, {100, 0, 0}, {-1, 0, 0}, Splat(1)};
    const auto levelAfter = [&](int milliseconds) {
        // One call plays one frame: count and time advance, then the flare is queued, tested and
        // drawn, in that order. The result is the red byte of the first vertex, or -1 once no
        // flare is left to draw.
        ++view.frameCount;
        backEnd.scene.time += milliseconds;
        RB_QueueFlare(flare, 0);
        if (!RB_TestFlares()) return -1;
        RB_DrawFlares();
        return int{tess.vertexColors[0].r};
    };
    // The three calls run from left to right, so the flare is drawn at 0, 49 and 149 milliseconds
    // after it first appears. Near 49 it should be at half its full level.
    const int first = levelAfter(0), half = levelAfter(49), full = levelAfter(100);
    EXPECT_LT(first, 5);
    EXPECT_NEAR(half, full / 2, 2);
    // From here the depth read back hides the flare. It does not vanish at once: 10 milliseconds
    // later it is still above half, and after 100 more it has left the list.
    testBackend.depth = 0.1f;
    EXPECT_GT(levelAfter(10), half);
    EXPECT_EQ(levelAfter(100), -1);
    builtinShaders = {};
}

}  // namespace
