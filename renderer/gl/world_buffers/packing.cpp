/*
 * Turns the static surfaces of the world into the bytes of one vertex buffer and one index buffer.
 * Surfaces are sorted by shader, and each run with the same shader is counted and then filled into
 * a ShaderBlock. Every surface passes through the shared tessellator batch, whose vertices,
 * colours and coordinates are appended to separate arrays; finishing the block lays those arrays
 * end to end and writes their offsets into the shader's records. Because the batch and the back
 * end's view are shared, pending drawing is flushed first.
 */
#include "renderer/gl/world_buffers/packing.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/world_buffers/shader_records.h"
#include "renderer/gl/world_buffers/world_programs.h"

namespace {

// Vertex bytes are padded to a multiple of this before a block is laid down: after 100 bytes the
// next block starts at 128.
constexpr unsigned kBlockAlignment = 32;

using Bytes = std::vector<uint8_t>;

/// What a surface brings to its shader's block, counted before it is shaped: a grid at the full detail, which the
/// buffers keep, cut into batches as its tessellation cuts it.
BatchCounts PlannedCounts(const WorldGeometry& geometry) {
    if (geometry.kind != SK_GRID) {
        return {static_cast<int>(geometry.vertices.size()),
                static_cast<int>(geometry.As<TriangleSurface>().indexes.size())};
    }
    const PatchGrid& grid = geometry.As<PatchGrid>();
    // Add shapes the grid with the error from RB_GridLodError instead. Both must lead to the same
    // steps, or the comparison at its end drops.
    return RB_GridCountsInEmptyBatches(R_ComputeGridLodSteps(grid, r_lodCurveError->value));
}

/// Takes as many elements as the batch has vertices.
template <typename Element>
void AppendPerVertex(Bytes& bytes, const Element* elements) {
    const auto* first = reinterpret_cast<const uint8_t*>(elements);
    bytes.insert(bytes.end(), first, first + sizeof(Element) * tess.vertexCount);
}

/// Gathers the arrays of one shader.
class ShaderBlock {
public:
    /// The block grows as it is filled, but never past what its surfaces were counted to need.
    ShaderBlock(PackedWorld& packed, Shader& shader, BatchCounts planned)
        : packed_(packed),
          shader_(shader),
          planned_(planned),
          firstItem_(packed.items.size()),
          firstIndex_(packed.indexes.size()) {}

    // The surface's number is the size of the list before its item is added. Surfaces of one block
    // must be added one after another, as the packet describes them by a first item and a count.
    void Add(WorldGeometry& geometry) {
        geometry.bufferItem = static_cast<int>(packed_.items.size());
        packed_.items.push_back({.firstIndex = static_cast<int>(packed_.indexes.size())});
        R_BeginTessSurface(shader_, 0);
        tess.worldBufferAllowed = false;
        // Normals are stored for every vertex whatever the shader, so they have to be shaped here.
        tess.needsNormals = true;
        if (geometry.kind != SK_GRID) {
            RB_TessSurface(geometry);
            return RB_StoreWorldBufferItem();
        }
        const PatchGrid& grid = geometry.As<PatchGrid>();
        const GridDetail detail = R_ComputeGridLodSteps(grid, RB_GridLodError(grid));
        // A large grid takes several batches. Each round appends strips from `row` on and gets
        // back the row to go on from, and the loop's step stores the batch before the next round.
        // Strips lie between two rows, so the last row starts none: 5 rows give starts 0 to 3.
        for (size_t row = 0; row + 1 < detail.Rows().size(); RB_StoreWorldBufferItem()) {
            row = RB_AppendGridStrips(grid, detail, row);
        }
        // The item's counts are by now the sum over all its batches.
        const WorldBufferItem& item = packed_.items.back();
        if (BatchCounts{item.vertexCount, item.indexCount} != PlannedCounts(geometry)) {
            R_Drop("Unexpected grid vertexes/indexes count");
        }
    }

    void Finish() {
        // The padding must come before the first Place, which takes the current end as the array's
        // offset.
        packed_.vertices.resize(B_AlignUp(packed_.vertices.size(), kBlockAlignment));
        BackendShader& record = *shader_.backend;
        // Braced initializers run in order, so the positions are placed first and vertexBase is
        // the start of the whole block. The index base is in bytes, hence the factor.
        record = {.vertexBase = Place(positions_),
                  .normalBase = Place(normals_),
                  .indexBase = firstIndex_ * sizeof(uint32_t),
                  .vertexCount = vertexCount_,
                  .indexCount = static_cast<int>(packed_.indexes.size() - firstIndex_)};
        for (size_t i = 0; i < shader_.stages.size(); ++i) {
            BackendPass& pass = *shader_.stages[i].backend;
            pass.colorOffset = Place(stages_[i].colors);
            // Coordinates that the stage does not store are an empty array, which adds no bytes
            // and gets the current end as its offset.
            for (size_t j = 0; j < kGlPassTextures; ++j) pass.coordOffsets[j] = Place(stages_[i].coords[j]);
        }
        packed_.vertexCount += vertexCount_;
        // The packet measures its vertex bytes up to the end of the buffer, so it is made after
        // the last array is placed.
        packed_.packets.push_back(Packet(record));
    }

private:
    struct StageArrays {
        Bytes colors;
        std::array<Bytes, kGlPassTextures> coords;
    };

    /// Moves the batch into the last item.
    void RB_StoreWorldBufferItem() {
        // Both limits are tested before anything is copied, so the block stays within its plan.
        if (static_cast<int>(packed_.indexes.size() - firstIndex_) + tess.indexCount > planned_.indexes) {
            R_Drop("Index0 overflow");
        }
        if (vertexCount_ + tess.vertexCount > planned_.vertices) R_Drop("Vertex overflow");
        // Batch indexes start at 0 and are moved to count from the block's start: with 100
        // vertices already stored, index 5 becomes 105. The vertex count may therefore grow only
        // after this loop.
        for (const uint32_t index : tess.Indexes()) packed_.indexes.push_back(index + vertexCount_);
        AppendPerVertex(positions_, tess.xyz.data());
        AppendPerVertex(normals_, tess.normal.data());
        for (size_t i = 0; i < shader_.stages.size(); ++i) {
            const ShaderPass& stage = shader_.stages[i];
            // Colours and coordinates are worked out from the batch, so this has to be done before
            // it is emptied.
            RB_ComputeStageColors(stage);
            AppendPerVertex(stages_[i].colors, tess.stageColors[0].data());
            for (size_t j = 0; j < kGlPassTextures; ++j) {
                if (!R_StageStoresCoords(stage, j)) continue;
                RB_ComputeStageTexCoords(j, stage.bundles[j]);
                AppendPerVertex(stages_[i].coords[j], tess.stageTexCoordPtr[j]);
            }
        }
        // Added rather than set, because the batches of one grid share an item.
        packed_.items.back().indexCount += tess.indexCount;
        packed_.items.back().vertexCount += tess.vertexCount;
        vertexCount_ += tess.vertexCount;
        tess.Empty();
    }

    /// Gives the array's offset in the vertex buffer.
    size_t Place(const Bytes& array) {
        // Appending first and subtracting the length gives the start: 40 bytes added to 160 make
        // 200, and the offset is 160.
        packed_.vertices.insert(packed_.vertices.end(), array.begin(), array.end());
        return packed_.vertices.size() - array.size();
    }

    GLxStaticPacket Packet(const BackendShader& record) const {
        uint32_t flags = kGLxBatchWorldBuffer;
        if (shader_.multitextured) flags |= kGLxBatchMultitexture;
        if (shader_.polygonOffset) flags |= kGLxBatchPolygonOffset;
        return {.shader = &shader_,
                .firstItem = static_cast<int>(firstItem_),
                .itemCount = static_cast<int>(packed_.items.size() - firstItem_),
                .vertices = record.vertexCount,
                .indexes = record.indexCount,
                .vertexOffset = static_cast<int>(record.vertexBase),
                .vertexBytes = static_cast<int>(packed_.vertices.size() - record.vertexBase),
                .indexOffset = static_cast<int>(record.indexBase),
                .indexBytes = static_cast<int>(record.indexCount * sizeof(uint32_t)),
                .batchFlags = flags};
    }

    PackedWorld& packed_;
    Shader& shader_;
    BatchCounts planned_;
    size_t firstItem_, firstIndex_;
    // Vertices stored in this block so far, which is also the base for the next batch's indexes.
    int vertexCount_ = 0;
    Bytes positions_, normals_;
    std::array<StageArrays, kMaxShaderStages> stages_;
};

/// A grid is cut to fit, but a mesh must go through the batch whole.
bool FitsBatch(const WorldGeometry& geometry) {
    if (geometry.kind == SK_GRID) return true;
    const size_t indexCount = geometry.As<TriangleSurface>().indexes.size();
    // A mesh without indexes is refused too, and so gets no item.
    return indexCount > 0 && indexCount <= SHADER_MAX_INDEXES && geometry.vertices.size() <= SHADER_MAX_VERTEXES;
}

/// By shader, so that each shader's items have consecutive numbers.
std::vector<WorldSurface*> StaticSurfaces(std::span<WorldSurface> surfaces) {
    std::vector<WorldSurface*> chosen;
    for (WorldSurface& surface : surfaces) {
        // The tests run in this order so that programs are prepared only for shaders with a
        // surface that fits. The result points into `surfaces`, which must stay in place while it
        // is used.
        const WorldGeometry* geometry = surface.Geometry();
        if (geometry && FitsBatch(*geometry) && R_PrepareShaderWorldPrograms(*surface.shader))
            chosen.push_back(&surface);
    }
    // The stable sort keeps surfaces of one shader in their given order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const WorldSurface* a, const WorldSurface* b) { return a->shader->index < b->shader->index; });
    return chosen;
}

void CountPackets(PackedWorld& packed) {
    GLxStaticBatches& census = packed.census;
    for (const GLxStaticPacket& packet : packed.packets) {
        const auto passes = static_cast<int>(packet.shader->stages.size());
        ++census.batches;
        census.largestBatchSurfaces = std::max(census.largestBatchSurfaces, packet.itemCount);
        census.totalPasses += passes;
        census.maxPasses = std::max(census.maxPasses, passes);
    }
}

}  // namespace

PackedWorld R_PackStaticSurfaces(std::span<WorldSurface> surfaces) {
    // Whatever the batch still holds belongs to the old view and entity, so it is ended before
    // both are replaced.
    RB_EndSurface();
    backEnd.view = {};
    backEnd.entity = &backEnd.worldEntity;

    // The blank item takes number 0, so the first real surface gets 1. With no surface chosen, it
    // is all that the result holds besides empty lists.
    PackedWorld packed = {.items = {WorldBufferItem{}}};
    GLxStaticBatches& census = packed.census;
    const std::vector<WorldSurface*> chosen = StaticSurfaces(surfaces);
    for (auto surface = chosen.begin(); surface != chosen.end();) {
        Shader& shader = *(*surface)->shader;
        // Finds the end of the run: shaders A, A, B give a block of two surfaces and then a block
        // of one. The sort has made each run unbroken, provided that different shaders have
        // different indexes.
        const auto end =
            std::find_if(surface, chosen.end(), [&](const WorldSurface* s) { return s->shader != &shader; });
        BatchCounts planned;
        for (auto counted = surface; counted != end; ++counted) {
            // The whole run is counted before its block is made, since the totals are the limits
            // the block checks against.
            const BatchCounts counts = PlannedCounts(*(*counted)->Geometry());
            planned.vertices += counts.vertices;
            planned.indexes += counts.indexes;
        }
        ShaderBlock block(packed, shader, planned);
        for (; surface != end; ++surface) {
            WorldGeometry& geometry = *(*surface)->Geometry();
            ++(geometry.kind == SK_FACE   ? census.faces
               : geometry.kind == SK_GRID ? census.grids
                                          : census.triangleMeshes);
            block.Add(geometry);
        }
        block.Finish();
    }
    CountPackets(packed);
    return packed;
}
