#pragma once

#include <array>
#include <limits>
#include <span>

#include "abi/world/bsp_format.h"
#include "base/math/plane.h"
#include "base/prefetch.h"
#include "renderer/common/scene/surface.h"

struct Shader;

/// What faces, patches and triangle soups have in common.
struct WorldGeometry : Surface {
    Bounds bounds{};
    std::span<BspVertex> vertices;  ///< Every one has its normal.
    uint32_t dlightBits = 0;        ///< The projected lights that reach it.
    int bufferItem = 0;             ///< The back end's number for it in the world buffers; 0 for none.
};

struct TriangleSurface : WorldGeometry {
    std::span<uint32_t> indexes;  ///< Whole triangles, all in range.
};

struct PlanarSurface : TriangleSurface {
    ClipPlane plane{};
};

constexpr int kMaxGridSize = 129;

struct PatchGrid;

/// The columns and rows of a grid that are drawn at one level of detail, with the range of levels that keep the same
/// ones. A line is kept when its error is at most the level, so the same lines stay while the level is at least the
/// largest error of the inner lines kept and below the smallest of those dropped.
class GridDetail {
public:
    std::span<const uint8_t> Columns() const { return {lines_.data(), columnCount_}; }
    std::span<const uint8_t> Rows() const { return {lines_.data() + columnCount_, rowCount_}; }
    bool AllColumnsKept(int width) const { return columnCount_ == width; }

    /// Never for the record that nothing has been kept in yet.
    bool KeepsTheSameAt(float lodError) const { return lodError >= keptUpTo_ && lodError < droppedFrom_; }
    /// Keeps the first and last column and row of the grid, and those between whose error is at most the level.
    void Choose(const PatchGrid& grid, float lodError);

private:
    /// Appends the lines kept of so many, and gives their count.
    uint8_t KeepLines(int count, std::span<const float> errors, float lodError, uint8_t* kept);

    float keptUpTo_ = std::numeric_limits<float>::infinity();
    float droppedFrom_ = -std::numeric_limits<float>::infinity();
    uint8_t columnCount_ = 0;
    uint8_t rowCount_ = 0;
    std::array<uint8_t, 2 * kMaxGridSize> lines_{};
};

/// A curved surface as rows of vertices. Inner rows and columns are dropped with distance.
struct PatchGrid : WorldGeometry {
    int width = 0;  ///< At least 2, as is the height.
    int height = 0;
    /// One over the distance by which the surface would move without that column or row.
    std::span<float> columnErrors;
    std::span<float> rowErrors;
    /// Grids that share these two change their detail together, so that no cracks open between them.
    Vec3 lodOrigin{};
    float lodRadius = 0;

    const BspVertex& At(int row, int column) const { return vertices[row * width + column]; }

    /// What the back end drew it with last, which it draws again while the level of detail keeps the same lines.
    mutable GridDetail drawnDetail;
};

struct FlareSurface : Surface {
    Vec3 origin{};
    Vec3 normal{};
    Vec3 color{};
};

constexpr bool R_IsWorldGeometry(const Surface& surface) {
    return surface.kind == SK_FACE || surface.kind == SK_GRID || surface.kind == SK_TRIANGLES;
}

/// The lights that have dealt with a surface in one view.
struct LightStamp {
    int view = 0;
    uint64_t lights = 0;

    /// Marks some lights, and returns those among them that are new to this view.
    uint64_t Claim(int currentView, uint64_t wanted) {
        if (view != currentView) *this = {currentView, 0};
        const uint64_t fresh = wanted & ~lights;
        lights |= fresh;
        return fresh;
    }
};

/// How a view tells that it cannot see a surface. Chosen when the map is loaded, so that a view need read neither the
/// surface's shader nor its data to cull it.
enum class SurfaceCull : uint8_t {
    kNever,       ///< Flares, patches that are not drawn, and faces whose shader draws both sides.
    kFrontSided,  ///< A face is out of sight from behind its plane,
    kBackSided,   ///< or from in front of it.
    kGrid,        ///< By the grid's sphere and box.
    kTriangles,   ///< By the soup's box.
};

/// What a view's walk reads and records of a surface, kept apart from it: a walk passes thousands of surfaces, most of
/// them met before in another leaf or culled, and the few bytes of each that it needs lie together here, in one line
/// of the cache. The data, the shader and the fog are those of the surface, which keep them as well for everyone else.
struct alignas(kCacheLineBytes) SurfaceSight {
    Surface* data = nullptr;
    Shader* shader = nullptr;
    int fogIndex = 0;

    int seenInView = 0;  ///< A surface lies in several leaves, and is dealt with once.
    int queuedInView = 0;
    SurfaceCull cull = SurfaceCull::kNever;
    /// Clear while the geometry's mask of projected lights is known to be empty, so that it is not cleared again.
    bool mayHoldDlightBits = false;
    bool takesLitPasses = false;  ///< By its shader.

    /// The plane of a face that is culled by side.
    struct FacePlane {
        Vec3 normal;
        float distance;
    };
    /// A grid is culled by the sphere around its box and then by the box, a triangle soup by its box alone.
    struct CullVolume {
        Bounds box;
        float sphereRadius;
    };
    /// A copy of what the cull test reads of the surface's data, whose record would otherwise be waited for.
    union {
        FacePlane face;
        CullVolume volume;
    } shape{};
};
static_assert(sizeof(SurfaceSight) == kCacheLineBytes, "a sight that outgrows its line is waited for twice");

/// A line of the cache each, so that a lit pass, which reads the whole record, waits for one line.
struct alignas(kCacheLineBytes) WorldSurface {
    Surface* data = nullptr;
    Shader* shader = nullptr;
    int fogIndex = 0;

    LightStamp litBy;
    LightStamp castsFor;

    /// Null for a flare or a surface that is skipped.
    WorldGeometry* Geometry() const { return R_IsWorldGeometry(*data) ? &data->As<WorldGeometry>() : nullptr; }
};
static_assert(sizeof(WorldSurface) == kCacheLineBytes, "a record that outgrows its line is waited for twice");
