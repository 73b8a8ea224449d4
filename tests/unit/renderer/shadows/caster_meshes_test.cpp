#include <vector>

#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/kept_casters.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/gl/shadows/caster_meshes.h"
#include "tests/unit/renderer/back_end/back_end_test.h"

namespace {

/// A world triangle whose vertices differ in every value that a lit batch reads.
struct Patch : TriangleSurface {
    Patch() {
        for (int i = 0; i < kPoints; ++i) {
            const auto step = static_cast<float>(i);
            BspVertex vertex{{step * 8, step * 2, step}, {step / 4, 1 - step / 8}, {step / 16, step / 32}, {0, 0, 1}};
            vertex.color = {static_cast<uint8_t>(10 * i), static_cast<uint8_t>(200 - i), 7, 255};
            points.push_back(vertex);
        }
        triangle = {0, 1, 2, 2, 1, 3, 3, 4, 2};
        kind = SK_TRIANGLES;
        vertices = points;
        indexes = triangle;
    }
    static constexpr int kPoints = 5;
    std::vector<BspVertex> points;
    std::vector<uint32_t> triangle;
};

class CasterMeshTest : public BackEndTest {
protected:
    CasterMeshTest() {
        builtinShaders = {.missing = &shader};
        backEnd.view.flags = kViewShadowMap;
        backEnd.view.origin = {20, 10, 30};
        tess.Empty();
    }
    ~CasterMeshTest() override { builtinShaders = {}; }

    /// The mesh that the faces of a light draw of a caster, lit by `mask`.
    CasterMesh MeshOf(const CasterGeometry& geometry, uint32_t mask, bool uniform) const {
        return {.geometry = &geometry,
                .moved = geometry.Moved(),
                .indexes = geometry.Indexes(),
                .kind = geometry.kind,
                .features = geometry.features,
                .dlightMask = mask,
                .uniformMask = uniform,
                .lit = mask != 0};
    }

    Patch patch;
    KeptCasters kept;
};

TEST_F(CasterMeshTest, ALitBatchTakesEveryValueOfItsMeshesAsTheirTessellationWroteThem) {
    constexpr uint32_t kOnPatch = 1u << 2, kOfBatch = 1u << 5;
    patch.dlightBits = kOnPatch;
    R_BeginTessSurface(*builtinShaders.missing, 0);
    RB_TessSurface(patch);
    const Tessellator written = tess;
    tess.Empty();

    // The mesh's marks are its own vertices' or, for one that is marked alike at all of them, the batch's.
    for (const bool uniform : {true, false}) {
        kept.BeginView();
        const CasterGeometry& geometry = kept.Get(patch, CullType::kFrontSided, kWorldEntityNumber);
        // An unlit mesh first, so that the lit one behind it has the marks of the batch's earlier vertices written too.
        R_BeginTessSurface(*builtinShaders.missing, 0);
        LightCasterMeshes::Append(MeshOf(geometry, 0, true));
        LightCasterMeshes::Append(MeshOf(geometry, kOfBatch, uniform));
        const auto count = static_cast<size_t>(written.vertexCount);
        ASSERT_EQ(tess.vertexCount, static_cast<int>(2 * count));
        EXPECT_EQ(tess.dlightMask, kOfBatch);
        for (size_t copy = 0; copy < 2; ++copy) {
            for (size_t i = 0; i < count; ++i) {
                const size_t at = copy * count + i;
                EXPECT_EQ(tess.texCoords0[at], written.texCoords0[i]) << at;
                EXPECT_EQ(tess.texCoords1[at], written.texCoords1[i]) << at;
                EXPECT_EQ(tess.vertexColors[at], written.vertexColors[i]) << at;
                EXPECT_EQ(tess.normal[at], written.normal[i]) << at;
                const uint32_t mask = copy == 0 ? 0 : uniform ? kOfBatch : written.vertexDlightMask[i];
                EXPECT_EQ(tess.vertexDlightMask[at], mask) << at;
            }
        }
        for (int i = 0; i < written.indexCount; ++i)
            EXPECT_EQ(tess.indexes[written.indexCount + i], count + written.indexes[i]);
        tess.Empty();
    }
}

}  // namespace
