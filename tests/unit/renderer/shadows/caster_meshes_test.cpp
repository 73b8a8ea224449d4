/*
 * Appends shadow casters to the shared tessellator batch `tess` and tests casters against the
 * faces of a light's cube, comparing the results with values worked out separately. The expected
 * vertex values come from tessellating the same patch in the ordinary way, or from the kept
 * geometry itself. A mesh test asks `kept` for geometry after `BeginView`, begins a batch, fills
 * its arrays with marker values, appends, compares, and empties the batch again. That order
 * matters because `tess` is global: a batch left filled would shift the vertices of the next one.
 * The face test checks the answers of `LightCasterFaces` against a direct calculation with the
 * same views and bias.
 */
#include <algorithm>
#include <vector>

#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/caster_meshes.h"
#include "renderer/common/shadows/kept_casters.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/tessellator/surfaces.h"
#include "tests/unit/renderer/back_end/back_end_test.h"

namespace {

/// A world triangle whose vertices differ in every value that a lit batch reads.
struct Patch : OwnedTriangles {
    // The index list in the constructor names points 0 to 4, so the count and that list have to
    // change together.
    static constexpr int kPoints = 5;
    // Three triangles share the five points, giving 9 indexes. Points 1, 2 and 3 are used more
    // than once, so vertex count and index count differ and cannot be mixed up unnoticed.
    Patch() : OwnedTriangles(Points(), {0, 1, 2, 2, 1, 3, 3, 4, 2}) {}

    // Static because its result is passed to the base's constructor, when this object's own
    // members do not exist yet.
    static std::vector<BspVertex> Points() {
        std::vector<BspVertex> points;
        for (int i = 0; i < kPoints; ++i) {
            const auto step = static_cast<float>(i);
            // The divisors are powers of two, so the values are exact floats and can be compared
            // for equality. Point 2, for example, gets {16, 4, 2}, {0.5, 0.75} and {0.125,
            // 0.0625}.
            BspVertex vertex{{step * 8, step * 2, step}, {step / 4, 1 - step / 8}, {step / 16, step / 32}, {0, 0, 1}};
            // Both varying channels stay within a byte for the five points: point 4 gets 40 and
            // 196.
            vertex.color = {static_cast<uint8_t>(10 * i), static_cast<uint8_t>(200 - i), 7, 255};
            points.push_back(vertex);
        }
        return points;
    }
};

// A different bit from the ones the first test gives to its meshes (5 and 7), so marks copied from
// the patch's tessellation can be told from a mesh's own mask.
constexpr uint32_t kOnPatch = 1u << 2;

/// Two meshes of one caster appended to a batch, each lit by the lights of its mask or by none.
struct AppendCase {
    const char* name;
    // A mask of 0 makes the mesh unlit, since `MeshOf` derives `lit` from it.
    uint32_t firstMask, secondMask;
    bool secondUniform;  ///< The second mesh is marked alike at all its vertices; the first always is.
};

class CasterMeshTest : public BackEndTest {
protected:
    CasterMeshTest() {
        // The tests begin their batches with `*builtinShaders.missing`, so the pointer has to be
        // set before the first `R_BeginTessSurface`.
        builtinShaders = {.missing = &shader};
        backEnd.view.flags = kViewShadowMap;
        backEnd.view.origin = {20, 10, 30};
        tess.Empty();
    }
    // The table is global, so the pointer set by the constructor is taken out again for whatever
    // test runs next.
    ~CasterMeshTest() override { builtinShaders = {}; }

    /// The mesh that the faces of a light draw of a caster, lit by `mask`.
    static CasterMesh MeshOf(const CasterGeometry& geometry, uint32_t mask, bool uniform) {
        // The mesh holds the address of `geometry`, which must outlive it. A mask of 0 gives an
        // unlit mesh whatever `uniform` says.
        return {.geometry = &geometry,
                .moved = geometry.Moved(),
                .indexes = geometry.Indexes(),
                .kind = geometry.kind,
                .features = geometry.features,
                .dlightMask = mask,
                .uniformMask = uniform,
                .lit = mask != 0};
    }

    /// Fills the batch's vertex values with what no tessellation writes, so that a value left unwritten shows.
    static void Scribble() {
        // Call it after `R_BeginTessSurface` and before the first append. No coordinate of `Patch`
        // is negative, so -9 cannot be mistaken for a value that was written.
        std::ranges::fill(tess.normal, Vec4{-9, -9, -9, -9});
        std::ranges::fill(tess.texCoords0, Vec2{-9, -9});
        std::ranges::fill(tess.texCoords1, Vec2{-9, -9});
        std::ranges::fill(tess.vertexColors, ByteColor{1, 2, 3, 4});
        // Differs from 0 and from the masks used here, so an unlit vertex whose mark was not
        // cleared fails the comparison too.
        std::ranges::fill(tess.vertexDlightMask, 0xdeadbeefu);
    }

    Patch patch;
    KeptCasters kept;
};

// The patch is tessellated once as the reference, then its kept geometry is appended twice for
// each case, so the second copy also tests the offsets into a batch that already holds vertices.
TEST_F(CasterMeshTest, ALitBatchTakesEveryValueOfItsMeshesAsTheirTessellationWroteThem) {
    // Set before `RB_TessSurface`, because the marks in the reference batch come from the patch's
    // tessellation.
    patch.dlightBits = kOnPatch;
    R_BeginTessSurface(*builtinShaders.missing, 0);
    RB_TessSurface(patch);
    // A full copy, since the appends below reuse the global batch.
    const Tessellator written = tess;
    tess.Empty();
    const auto count = static_cast<size_t>(written.vertexCount);

    constexpr uint32_t kLight = 1u << 5, kOtherLight = 1u << 7;
    const AppendCase cases[] = {
        {"unlit, then marked alike", 0, kLight, true},
        {"unlit, then marked by vertex", 0, kLight, false},
        {"marked alike, then unlit", kLight, 0, true},
        {"lit by two lights", kLight, kOtherLight, true},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        kept.BeginView();
        const CasterGeometry& geometry = kept.Get(patch, CullType::kFrontSided, kWorldEntityNumber);
        R_BeginTessSurface(*builtinShaders.missing, 0);
        Scribble();
        // Both meshes refer to the same geometry. With 5 vertices the first fills places 0 to 4
        // and the second 5 to 9.
        const CasterMesh meshes[] = {MeshOf(geometry, c.firstMask, true),
                                     MeshOf(geometry, c.secondMask, c.secondUniform)};
        for (const CasterMesh& mesh : meshes) LightCasterMeshes::Append(mesh);
        ASSERT_EQ(tess.vertexCount, static_cast<int>(2 * count));
        // The batch collects the lights of its meshes: bits 5 and 7 together give 0xa0, and an
        // unlit mesh adds nothing.
        EXPECT_EQ(tess.dlightMask, c.firstMask | c.secondMask);

        // Once the batch is lit, every vertex from then on has all its values; those before have only their marks,
        // which keep the light from them.
        bool batchLit = false;
        for (size_t copy = 0; copy < std::size(meshes); ++copy) {
            const CasterMesh& mesh = meshes[copy];
            // Once set it stays set for the case, so an unlit mesh after a lit one is still
            // checked in full.
            batchLit = batchLit || mesh.lit;
            for (size_t i = 0; i < count; ++i) {
                const size_t at = copy * count + i;
                // An unlit mesh expects 0 at each vertex, a uniformly marked one its own mask, and
                // the remaining kind the marks that the patch's tessellation left at the same
                // vertex.
                const uint32_t mask = !mesh.lit ? 0 : mesh.uniformMask ? mesh.dlightMask : written.vertexDlightMask[i];
                EXPECT_EQ(tess.vertexDlightMask[at], mask) << at;
                // Reached for the first mesh of the two cases that start unlit. Its texture
                // coordinates, colours and normals are not compared, only its marks.
                if (!batchLit) continue;
                EXPECT_EQ(tess.texCoords0[at], written.texCoords0[i]) << at;
                EXPECT_EQ(tess.texCoords1[at], written.texCoords1[i]) << at;
                EXPECT_EQ(tess.vertexColors[at], written.vertexColors[i]) << at;
                EXPECT_EQ(tess.normal[at], written.normal[i]) << at;
            }
        }
        // The second copy's indexes must be moved past the first copy's vertices: with 5 vertices,
        // index 3 becomes 8.
        for (int i = 0; i < written.indexCount; ++i) {
            EXPECT_EQ(tess.indexes[written.indexCount + i], count + written.indexes[i]);
        }
        tess.Empty();
    }
}

// Appends one unlit mesh with the normals display off and then on. The marker values tell whether
// the normals were written.
TEST_F(CasterMeshTest, AnUnlitBatchTakesTheNormalsOfItsMeshesOnlyWhileTheyAreDrawn) {
    kept.BeginView();
    const CasterGeometry& geometry = kept.Get(patch, CullType::kFrontSided, kWorldEntityNumber);
    const std::span<const Vec4> normals = geometry.Normals();
    for (const char* shown : {"0", "1"}) {
        SCOPED_TRACE(shown);
        // Set before the batch begins, so that the setting already holds when the mesh is
        // appended.
        engine.SetCvar("r_shownormals", shown);
        R_BeginTessSurface(*builtinShaders.missing, 0);
        Scribble();
        LightCasterMeshes::Append(MeshOf(geometry, 0, true));
        ASSERT_EQ(tess.vertexCount, static_cast<int>(normals.size()));
        const Vec4 scribbled = {-9, -9, -9, -9};
        // Compares the first character of the setting: with "0" the marker must survive in the
        // normals, with "1" the geometry's own normals must have replaced it.
        for (size_t i = 0; i < normals.size(); ++i) EXPECT_EQ(tess.normal[i], *shown == '1' ? normals[i] : scribbled);
        tess.Empty();
    }
}

// A world mesh lights the batch first and an unlit model mesh follows. The model must then bring
// its normals, yet have its marks cleared.
TEST_F(CasterMeshTest, AModelMeshInALitBatchTakesItsNormalsAndNoLight) {
    patch.dlightBits = kOnPatch;
    SceneEntity entity{};
    backEnd.entity = &entity;
    const Md3Triangle model;
    kept.BeginView();
    const CasterGeometry& world = kept.Get(patch, CullType::kFrontSided, kWorldEntityNumber);
    const CasterGeometry& posed = kept.Get(model, CullType::kFrontSided, 1);
    R_BeginTessSurface(*builtinShaders.missing, 0);
    Scribble();
    LightCasterMeshes::Append(MeshOf(world, kOnPatch, true));
    // Neither lit nor uniform: the expected marks are 0, so the missing uniform flag must not
    // bring in marks by vertex.
    LightCasterMeshes::Append(MeshOf(posed, 0, false));
    // The model's vertices start where the world mesh's end, so its vertex `i` lies at `first + i`
    // in the batch.
    const auto first = world.VertexCount();
    ASSERT_EQ(tess.vertexCount, static_cast<int>(first + posed.VertexCount()));
    for (size_t i = 0; i < posed.VertexCount(); ++i) {
        EXPECT_EQ(tess.vertexDlightMask[first + i], 0u) << i;
        EXPECT_EQ(tess.normal[first + i], posed.Normals()[i]) << i;
    }
    tess.Empty();
}

class CasterFacesTest : public BackEndTest {};

// Each caster is placed by its own entity: the world's, or one turned half about z and moved, which puts the same box
// on the other side of the light. The entities take turns, so an answer kept for one of them shows in the other's.
TEST_F(CasterFacesTest, EachCasterIsTestedInItsEntitysSpaceAgainstEveryFace) {
    const Vec3 origin = {10, -3, 7};
    const DlightShadowRecord record = {.tileSize = 64, .range = 300};
    std::array<ViewSetup, kCubeFaces> faces;
    for (int face = 0; face < kCubeFaces; ++face) faces[face] = R_SetupDlightFaceView(origin, record, face, 512);
    const float bias = r_dlightShadowCasterNormalBias->value;

    constexpr int kTurnedEntity = 3;
    const ViewOrientation world = {{}, kIdentityAxis};
    // Maps a point to {20 - x, -6 - y, z}. The first box, centred at {130, -3, 7}, lands at {-110,
    // -3, 7}: still 120 from the light's origin, but on the opposite side along x.
    const ViewOrientation turned = {{2 * origin.x, 2 * origin.y, 0}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}};
    struct Placed {
        int entityNumber;
        const ViewOrientation* space;
    };
    const Placed placed[] = {
        {kWorldEntityNumber, &world}, {kTurnedEntity, &turned}, {kTurnedEntity, &turned}, {kWorldEntityNumber, &world}};
    std::vector<TriangleSurface> surfaces(std::size(placed));
    std::vector<LightCaster> casters;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        surfaces[i].kind = SK_TRIANGLES;
        // The boxes differ by 10 along y from one to the next, so no two share their bounds.
        surfaces[i].bounds = Bounds::Around(origin + Vec3{120, 10.0f * static_cast<float>(i), 0}, 4);
        // The caster's index is its place in `surfaces`, which is how `Outside` and `KnownOutside`
        // are asked about it below.
        casters.push_back({.entry = nullptr, .index = static_cast<int>(i), .fields = {}});
    }
    // The expected answer, worked out afresh from the box corners in the entity's space and the
    // face's view, with nothing kept between calls.
    const auto outside = [&](size_t i, int face) {
        return R_CornersOutsideView(R_PlaceBoxCorners(surfaces[i].bounds, *placed[i].space), faces[face], bias);
    };
    // Without this difference, an answer kept for the wrong entity could agree by chance and the
    // test would prove nothing.
    ASSERT_NE(outside(0, 0), outside(1, 0)) << "the turn moves the box to another face";

    LightCasterFaces lightFaces;
    shadowCaches.casterBounds.NextLight();
    // Takes the views and the whole list of casters before any of them is asked about.
    lightFaces.Begin(faces, casters);
    // Faces are the outer loop, so the entity changes between calls within a face: world, turned,
    // turned, world.
    for (int face = 0; face < kCubeFaces; ++face) {
        for (size_t i = 0; i < surfaces.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "face " << face << ", caster " << i);
            // `Outside` is given an entity number but no orientation, so the current one has to
            // match that number before the call.
            backEnd.orientation = *placed[i].space;
            const int index = static_cast<int>(i);
            EXPECT_EQ(lightFaces.Outside(index, face, surfaces[i], placed[i].entityNumber, nullptr), outside(i, face));
            // Asked after `Outside` for the same caster and face, and without the surface. It must
            // repeat that answer.
            EXPECT_EQ(lightFaces.KnownOutside(index, face), outside(i, face));
        }
    }
}

}  // namespace
