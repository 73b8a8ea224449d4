#include "renderer/common/tessellator/surfaces.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>

#include "base/prefetch.h"

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/flares/flares.h"
#include "renderer/common/models/model.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"

namespace {

constexpr int kIndexesPerCell = 6;
/// A screen quad's two triangles, from its corners in the order left top, right top, right bottom, left bottom.
constexpr QuadIndexes kQuadAcross = {3, 0, 2, 2, 0, 1};
constexpr size_t kMaxParticleVertices = 4;
/// Of a surface's vertices or indexes, no more is fetched ahead: the hardware follows a longer run by itself. The
/// first line alone is too little, for the copy then waits for the lines after it.
constexpr size_t kMostBytesFetchedAhead = 8 * kCacheLineBytes;

void PrefetchStart(const void* first, size_t size) { B_Prefetch(first, std::min(size, kMostBytesFetchedAhead)); }

/// A static surface without lights can be drawn from the world buffers, where it was built, and then its vertices
/// are not read.
bool DrawableFromWorldBuffers(const WorldGeometry& geometry) {
    return geometry.bufferItem != 0 && geometry.dlightBits == 0;
}

/// Queues a static surface by its number in place of its vertices, where the batch allows that.
bool QueuedFromWorldBuffers(const WorldGeometry& geometry) {
    if (!tess.worldBufferAllowed || !DrawableFromWorldBuffers(geometry)) return false;
    const bool first = !tess.worldBufferMode;
    if (first) {
        if (tess.indexCount > 0) RB_FlushAndRestartBatch();
        tess.worldBufferMode = true;
        // A batch without indexes would not be drawn.
        tess.indexCount = 1;
    }
    tess.surfaceKind = geometry.kind;
    Backend_QueueWorldBufferItem(geometry.bufferItem, first);
    return true;
}

/// Keeps the first three floats of four and clears the fourth, as the batch holds a direction; a point's fourth is 1.
__m128 FirstThree(__m128 four) { return _mm_and_ps(four, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0))); }
__m128 AsPoint(__m128 four) { return _mm_or_ps(FirstThree(four), _mm_setr_ps(0, 0, 0, 1)); }

/// The four floats of a world vertex from one of its fields on. Each field that is read so is followed by at least a
/// float of the same vertex.
__m128 LoadFour(const float& first) { return _mm_loadu_ps(&first); }

/// Fills slot i, which the caller has counted already. It is the body of every loop that copies the world's
/// vertices, which runs for thousands of them a frame: inlined, the loops keep the batch's arrays at hand. The
/// vertex is read in three loads of four floats, each of which holds one or two of the batch's values.
[[gnu::always_inline]] inline void WriteVertex(size_t i, const BspVertex& vertex, uint32_t dlightBits, bool normals) {
    static_assert(offsetof(BspVertex, st) == offsetof(BspVertex, position) + sizeof(Vec3));
    static_assert(offsetof(BspVertex, lightmap) == offsetof(BspVertex, st) + sizeof(Vec2));
    static_assert(offsetof(BspVertex, color) == offsetof(BspVertex, normal) + sizeof(Vec3));
    const __m128 position = LoadFour(vertex.position.x), coords = LoadFour(vertex.st.x);
    _mm_store_ps(&tess.xyz[i].x, AsPoint(position));
    if (normals) _mm_store_ps(&tess.normal[i].x, FirstThree(LoadFour(vertex.normal.x)));
    _mm_storel_pi(reinterpret_cast<__m64*>(&tess.texCoords0[i]), coords);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&tess.texCoords1[i]), coords);
    tess.vertexColors[i] = vertex.color;
    tess.vertexDlightMask[i] = dlightBits;
}

/// A vertex that is not the world's, such as a polygon's or a quad's corner. It reaches no projected light.
struct MadeVertex {
    Vec3 position;
    Vec2 texCoords0, texCoords1;
    ByteColor color;
};

/// Fills slot i, which the caller has counted already, with the normal where one is given. Inlined, the fields go
/// from where they are straight into the batch's arrays.
[[gnu::always_inline]] inline void WriteMadeVertex(size_t i, const MadeVertex& vertex, const Vec3* normal) {
    tess.xyz[i] = Vec4::From(vertex.position, 1);
    if (normal) tess.normal[i] = Vec4::From(*normal, 0);
    tess.texCoords0[i] = vertex.texCoords0;
    tess.texCoords1[i] = vertex.texCoords1;
    tess.vertexColors[i] = vertex.color;
    tess.vertexDlightMask[i] = 0;
}

template <bool kNormals>
void WriteVertices(size_t first, std::span<const BspVertex> vertices, uint32_t dlightBits) {
    // Counted by the slot, and ended by the source's end: the loop then keeps one count fewer.
    size_t i = first;
    for (const BspVertex& vertex : vertices) WriteVertex(i++, vertex, dlightBits, kNormals);
}

/// A row of a grid, from the vertices of its kept columns, or of all of them when all are kept.
template <bool kNormals, bool kWholeRow>
void WriteGridRow(size_t first, const BspVertex* line, std::span<const uint8_t> columns, uint32_t dlightBits) {
    for (size_t i = 0; i < columns.size(); ++i) {
        WriteVertex(first + i, line[kWholeRow ? i : columns[i]], dlightBits, kNormals);
    }
}

using GridRowWriter = void (*)(size_t, const BspVertex*, std::span<const uint8_t>, uint32_t);

/// Whether normals are copied and whether every column is kept are the same for all the rows of a batch, and are
/// chosen once, outside the loop over their vertices.
GridRowWriter GridRowWriterFor(bool normals, bool wholeRows) {
    constexpr GridRowWriter kWriters[2][2] = {{WriteGridRow<false, false>, WriteGridRow<false, true>},
                                              {WriteGridRow<true, false>, WriteGridRow<true, true>}};
    return kWriters[normals][wholeRows];
}

/// The colours are bytes, which may alias anything: counting once, outside the loop, keeps the loop from reading the
/// tessellator's count and flags again for every vertex. Whether normals are copied is asked once too.
void AppendVertices(std::span<const BspVertex> vertices, uint32_t dlightBits) {
    const auto first = static_cast<size_t>(tess.vertexCount);
    tess.vertexCount += static_cast<int>(vertices.size());
    tess.needsNormals ? WriteVertices<true>(first, vertices, dlightBits)
                      : WriteVertices<false>(first, vertices, dlightBits);
}

/// A polygon's corners, which take the polygon's one normal when the batch takes normals. The corner's position is
/// read as four floats, the last of them its first texture coordinate, and stored as a point.
template <bool kNormals>
void WritePolygonVertices(size_t first, std::span<const PolyVertex> vertices, Vec3 normal) {
    static_assert(offsetof(PolyVertex, texCoord) == offsetof(PolyVertex, position) + sizeof(Vec3));
    const Vec4 normalInBatch = Vec4::From(normal, 0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const PolyVertex& vertex = vertices[i];
        _mm_store_ps(&tess.xyz[first + i].x, AsPoint(LoadFour(vertex.position.x)));
        if (kNormals) tess.normal[first + i] = normalInBatch;
        tess.texCoords0[first + i] = vertex.texCoord;
        tess.texCoords1[first + i] = {};
        tess.vertexColors[first + i] = vertex.color;
        tess.vertexDlightMask[first + i] = 0;
    }
}

/// Appends the triangles of a fan around the first of so many vertices, from that vertex of the batch on.
void AppendFan(uint32_t first, uint32_t count) {
    uint32_t* to = tess.indexes.data() + tess.indexCount;
    for (uint32_t i = 1; i + 1 < count; ++i) *to++ = first, *to++ = first + i, *to++ = first + i + 1;
    tess.indexCount = static_cast<int>(to - tess.indexes.data());
}

/// One normal serves a whole polygon, whose vertices are at least three: that of its first three, or straight up
/// where they make none.
Vec3 PolygonNormal(std::span<const PolyVertex> vertices) {
    Vec3 normal = Cross(vertices[1].position - vertices[0].position, vertices[2].position - vertices[0].position);
    return B_VecNormalize(normal) == 0 ? kVecUp : normal;
}

void RB_TessBadSurface(const Surface&) { R_Print("Bad surface tesselated.\n"); }

/// Faces too.
void RB_TessTriangles(const Surface& surface) {
    const auto& mesh = surface.As<TriangleSurface>();
    if (QueuedFromWorldBuffers(mesh)) return;
    RB_LeaveWorldBufferMode();
    RB_CheckOverflow(static_cast<int>(mesh.vertices.size()), static_cast<int>(mesh.indexes.size()));
    tess.surfaceKind = mesh.kind;
    tess.dlightMask |= mesh.dlightBits;

    RB_AppendIndexes(mesh.indexes, static_cast<uint32_t>(tess.vertexCount));
    AppendVertices(mesh.vertices, mesh.dlightBits);
}

void RB_TessGrid(const Surface& surface) {
    const auto& grid = surface.As<PatchGrid>();
    if (QueuedFromWorldBuffers(grid)) return;
    RB_LeaveWorldBufferMode();
    const GridDetail& detail = RB_GridDetailAt(grid, RB_GridLodError(grid));
    for (size_t row = 0; (row = RB_AppendGridStrips(grid, detail, row)) + 1 < detail.Rows().size();) {
        RB_FlushAndRestartBatch();
    }
}

void RB_TessPolygon(const Surface& surface) {
    const std::span<const PolyVertex> vertices = surface.As<ScenePoly>().vertices;
    const auto count = static_cast<uint32_t>(vertices.size());
    RB_LeaveWorldBufferMode();
    RB_CheckOverflow(static_cast<int>(count), static_cast<int>(3 * (count - 2)));
    tess.surfaceKind = SK_POLYGON;
    tess.surfaceFeatures |= RB_PolygonFeature(count);

    const auto base = static_cast<uint32_t>(tess.vertexCount);
    tess.vertexCount += static_cast<int>(count);
    if (tess.needsNormals) {
        WritePolygonVertices<true>(base, vertices, PolygonNormal(vertices));
    } else {
        WritePolygonVertices<false>(base, vertices, kVecUp);
    }
    AppendFan(base, count);
}

void RB_TessFlare(const Surface& surface) {
    if (r_flares->integer) RB_QueueFlare(surface.As<FlareSurface>(), tess.fogIndex);
}

/// By SurfaceKind.
constexpr void (*rb_tessHandlers[kSurfaceKindCount])(const Surface&) = {
    RB_TessBadSurface, [](const Surface&) {}, RB_TessTriangles, RB_TessGrid,
    RB_TessTriangles,  RB_TessPolygon,        RB_TessMD3,       RB_TessMDR,
    RB_TessIQM,        RB_TessFlare,          RB_TessEntity,
};

/// The world buffers hold a grid at the full detail. They are built so while the map loads, and a pass that draws
/// over them with an equal depth test must meet that detail.
bool AtWorldBufferDetail(const PatchGrid& grid) {
    if (!grid.bufferItem) return false;
    if (R_WorldIsLoading()) return true;
    if (tess.lightPass) return tess.shader->inWorldBuffers;
    // The sun's shade falls on the view's own depth, where a grid without dynamic lights came from the buffers.
    return tess.sunReceiverBatch && grid.dlightBits == 0;
}

/// Appends the indexes of a strip's cells, whose upper row starts at that vertex.
uint32_t* AppendCellIndexes(uint32_t* to, uint32_t upper, uint32_t width) {
    for (const uint32_t end = upper + width - 1; upper < end; ++upper) {
        const uint32_t lower = upper + width;
        *to++ = upper, *to++ = lower, *to++ = upper + 1;
        *to++ = upper + 1, *to++ = lower, *to++ = lower + 1;
    }
    return to;
}

}  // namespace

void RB_TessSurface(const Surface& surface) { rb_tessHandlers[surface.kind](surface); }

void RB_PrefetchSurfaceGeometry(const Surface& surface) {
    // A polygon's corners were written into the frame's store while the scene was built, long before it is drawn.
    if (surface.kind == SK_POLYGON) {
        const std::span<const PolyVertex> vertices = surface.As<ScenePoly>().vertices;
        return PrefetchStart(vertices.data(), vertices.size_bytes());
    }
    if (!R_IsWorldGeometry(surface)) return;
    const auto& geometry = surface.As<WorldGeometry>();
    if (DrawableFromWorldBuffers(geometry)) return;
    PrefetchStart(geometry.vertices.data(), geometry.vertices.size_bytes());
    if (surface.kind != SK_GRID) {
        const std::span<const uint32_t> indexes = surface.As<TriangleSurface>().indexes;
        return PrefetchStart(indexes.data(), indexes.size_bytes());
    }
    const auto& grid = surface.As<PatchGrid>();
    PrefetchStart(grid.columnErrors.data(), grid.columnErrors.size_bytes());
    PrefetchStart(grid.rowErrors.data(), grid.rowErrors.size_bytes());
}

SurfaceFeature RB_PolygonFeature(size_t vertexCount) {
    if (tess.shader->polygonOffset || tess.shader->sort <= kSortDecal) return kFeatureMark;
    return vertexCount <= kMaxParticleVertices && tess.shader->sort >= kSortBlend ? kFeatureParticle : kFeaturePolygon;
}

uint8_t GridDetail::KeepLines(int count, std::span<const float> errors, float lodError, uint8_t* kept) {
    uint8_t keptCount = 0;
    for (int i = 0; i < count; ++i) {
        const bool inner = i != 0 && i != count - 1;
        if (!inner || errors[i] <= lodError) {
            kept[keptCount++] = static_cast<uint8_t>(i);
            if (inner) keptUpTo_ = std::max(keptUpTo_, errors[i]);
        } else if (errors[i] < droppedFrom_) {
            // An error that is not a number drops its line at every level, and bounds nothing.
            droppedFrom_ = errors[i];
        }
    }
    return keptCount;
}

void GridDetail::Choose(const PatchGrid& grid, float lodError) {
    keptUpTo_ = -std::numeric_limits<float>::infinity();
    droppedFrom_ = std::numeric_limits<float>::infinity();
    columnCount_ = KeepLines(grid.width, grid.columnErrors, lodError, lines_.data());
    rowCount_ = KeepLines(grid.height, grid.rowErrors, lodError, lines_.data() + columnCount_);
}

GridDetail R_ComputeGridLodSteps(const PatchGrid& grid, float lodError) {
    GridDetail detail;
    detail.Choose(grid, lodError);
    return detail;
}

const GridDetail& RB_GridDetailAt(const PatchGrid& grid, float lodError) {
    if (!grid.drawnDetail.KeepsTheSameAt(lodError)) grid.drawnDetail.Choose(grid, lodError);
    return grid.drawnDetail;
}

float RB_GridLodError(const PatchGrid& grid) {
    const float limit = r_lodCurveError->value;
    if (AtWorldBufferDetail(grid) || (backEnd.view.flags & kViewShadowMap)) return limit;
    if (limit < 0) return 0;
    const Vec3 fromEye = backEnd.orientation.ToWorld(grid.lodOrigin) - backEnd.view.origin;
    return limit / std::max(1.0f, B_AbsFloat(Dot(fromEye, backEnd.view.axis[kAxisForward])) - grid.lodRadius);
}

namespace {

/// The strips of a grid, `width` vertices across, that a batch holding so much already has room for.
int StripsThatFit(int width, BatchCounts held, int stripsLeft) {
    return std::min({(SHADER_MAX_VERTEXES - held.vertices) / width - 1,
                     (SHADER_MAX_INDEXES - held.indexes) / (kIndexesPerCell * width), stripsLeft});
}

}  // namespace

BatchCounts RB_GridCountsInEmptyBatches(const GridDetail& detail) {
    const auto width = static_cast<int>(detail.Columns().size());
    BatchCounts counts;
    for (int stripsLeft = static_cast<int>(detail.Rows().size()) - 1; stripsLeft > 0;) {
        const int strips = StripsThatFit(width, {}, stripsLeft);
        if (strips < 1) break;
        counts.vertices += (strips + 1) * width;
        counts.indexes += strips * (width - 1) * kIndexesPerCell;
        stripsLeft -= strips;
    }
    return counts;
}

size_t RB_AppendGridStrips(const PatchGrid& grid, const GridDetail& detail, size_t firstRow) {
    const std::span<const uint8_t> columns = detail.Columns(), rows = detail.Rows();
    const auto width = static_cast<int>(columns.size());
    const int strips =
        StripsThatFit(width, {tess.vertexCount, tess.indexCount}, static_cast<int>(rows.size() - 1 - firstRow));
    if (strips < 1) return firstRow;
    tess.surfaceKind = SK_GRID;
    tess.dlightMask |= grid.dlightBits;

    const auto first = static_cast<uint32_t>(tess.vertexCount);
    uint32_t* to = tess.indexes.data() + tess.indexCount;
    for (int strip = 0; strip < strips; ++strip) to = AppendCellIndexes(to, first + strip * width, width);
    tess.indexCount = static_cast<int>(to - tess.indexes.data());

    auto next = static_cast<size_t>(first);
    tess.vertexCount += (strips + 1) * width;
    const GridRowWriter writeRow = GridRowWriterFor(tess.needsNormals, detail.AllColumnsKept(grid.width));
    for (size_t row = firstRow; row <= firstRow + strips; ++row, next += columns.size()) {
        if (row < firstRow + strips) B_Prefetch(&grid.At(rows[row + 1], 0), grid.width * sizeof(BspVertex));
        writeRow(next, &grid.At(rows[row], 0), columns, grid.dlightBits);
    }
    return firstRow + strips;
}

namespace {

/// Whether a quad's corners take its normal only when the batch takes normals, or always: a billboard faces the
/// viewer whatever the batch is for.
enum class QuadNormal : uint8_t { kWhenNeeded, kAlways };

[[gnu::always_inline]] inline void AppendQuad(const std::array<QuadVertex, 4>& vertices, const QuadIndexes& indexes,
                                              QuadNormal written) {
    RB_LeaveWorldBufferMode();
    RB_CheckOverflow(static_cast<int>(vertices.size()), static_cast<int>(indexes.size()));
    tess.surfaceKind = SK_TRIANGLES;
    const auto first = static_cast<size_t>(tess.vertexCount);
    RB_AppendIndexes(indexes, static_cast<uint32_t>(first));
    // Counted once, as the colours' bytes would have the count read again for every vertex.
    tess.vertexCount += static_cast<int>(vertices.size());
    const Vec3 normal = -backEnd.view.axis[kAxisForward];
    const Vec3* normals = tess.needsNormals || written == QuadNormal::kAlways ? &normal : nullptr;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& [position, coords, color] = vertices[i];
        WriteMadeVertex(first + i, {position, coords, coords, color}, normals);
    }
}

}  // namespace

void RB_AppendQuadVertices(const std::array<QuadVertex, 4>& vertices, const QuadIndexes& indexes) {
    AppendQuad(vertices, indexes, QuadNormal::kWhenNeeded);
}

void RB_AppendQuad(const ScreenQuad& quad, ByteColor color) {
    constexpr int kCorners = 4;
    // Every picture and every glyph of a text is one such quad, drawn by the hundred a frame. Its corners share one
    // colour and take the same coordinates for the surface and the lightmap, so each array of the batch takes the
    // four corners in one or two vector stores: left top, right top, right bottom, left bottom.
    static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(ByteColor) == sizeof(int32_t));
    const auto [corner, size, from, to] = quad;
    const Vec2 opposite = corner + size;
    RB_LeaveWorldBufferMode();
    RB_CheckOverflow(kCorners, static_cast<int>(kQuadAcross.size()));
    tess.surfaceKind = SK_TRIANGLES;
    const auto first = static_cast<size_t>(tess.vertexCount);
    tess.vertexCount += kCorners;

    _mm_store_ps(&tess.xyz[first].x, _mm_setr_ps(corner.x, corner.y, 0, 1));
    _mm_store_ps(&tess.xyz[first + 1].x, _mm_setr_ps(opposite.x, corner.y, 0, 1));
    _mm_store_ps(&tess.xyz[first + 2].x, _mm_setr_ps(opposite.x, opposite.y, 0, 1));
    _mm_store_ps(&tess.xyz[first + 3].x, _mm_setr_ps(corner.x, opposite.y, 0, 1));
    if (tess.needsNormals) {
        const __m128 normal = _mm_setr_ps(-backEnd.view.axis[kAxisForward].x, -backEnd.view.axis[kAxisForward].y,
                                          -backEnd.view.axis[kAxisForward].z, 0);
        for (size_t i = first; i < first + kCorners; ++i) _mm_store_ps(&tess.normal[i].x, normal);
    }
    const __m128 topCoords = _mm_setr_ps(from.x, from.y, to.x, from.y);
    const __m128 bottomCoords = _mm_setr_ps(to.x, to.y, from.x, to.y);
    for (auto* coords : {&tess.texCoords0, &tess.texCoords1}) {
        _mm_storeu_ps(&(*coords)[first].x, topCoords);
        _mm_storeu_ps(&(*coords)[first + 2].x, bottomCoords);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&tess.vertexColors[first]),
                     _mm_set1_epi32(std::bit_cast<int32_t>(color)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&tess.vertexDlightMask[first]), _mm_setzero_si128());

    // The six indexes as four and two.
    static_assert(kQuadAcross.size() == 6);
    uint32_t* indexes = tess.indexes.data() + tess.indexCount;
    const __m128i base = _mm_set1_epi32(static_cast<int32_t>(first));
    const __m128i leading = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kQuadAcross.data()));
    const __m128i trailing = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kQuadAcross.data() + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(indexes), _mm_add_epi32(base, leading));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(indexes + 4), _mm_add_epi32(base, trailing));
    tess.indexCount += static_cast<int>(kQuadAcross.size());
    if (backEnd.projection2D || backEnd.entity == &backEnd.entity2D) tess.surfaceFeatures |= kFeature2D;
}

void RB_AppendBillboardExt(Vec3 origin, Vec3 left, Vec3 up, ByteColor color, Vec2 from, Vec2 to) {
    AppendQuad({{{origin + left + up, from, color},
                 {origin - left + up, {to.x, from.y}, color},
                 {origin - left - up, to, color},
                 {origin + left - up, {from.x, to.y}, color}}},
               kQuadAround, QuadNormal::kAlways);
}

void RB_AppendBillboard(Vec3 origin, Vec3 left, Vec3 up, ByteColor color) {
    RB_AppendBillboardExt(origin, left, up, color, {0, 0}, {1, 1});
}
