#pragma once

#include "base/math/vec4.h"
#include "renderer/common/backend.h"
#include "renderer/common/scene/surface.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/world/world_surface.h"

// Surfaces are drawn in batches of one shader and one fog. Each surface appends its triangles to the one open batch.

struct DynamicLight;
struct MeshSurface;
struct refEntity;

constexpr int SHADER_MAX_VERTEXES = 2000;
constexpr int SHADER_MAX_INDEXES = 12000;

/// What kinds of things a batch holds.
enum SurfaceFeature : uint32_t {
    kFeatureEntity = 0x1,
    kFeatureParticle = 0x2,
    kFeaturePolygon = 0x4,
    kFeatureMark = 0x8,
    kFeatureViewWeapon = 0x10,
    kFeature2D = 0x20,
    kFeatureBeam = 0x40,
};

/// Set by the pass that opens a batch, and kept when a full batch is drawn and opened again.
struct BatchPass {
    bool worldBufferAllowed;
    bool casterPass;  ///< Into the sun's atlas.
    bool sunReceiverBatch;
    int sunReceiverCascade;
    CullType casterCull;       ///< In a shadow map's view.
    bool casterOffsetApplied;  ///< Its casters' vertices were already moved off their surfaces.
};

struct Tessellator : BatchPass {
    template <typename Element>
    using PerVertex = std::array<Element, SHADER_MAX_VERTEXES>;

    /// Twice the limit, for the far end of a shadow volume and for the lines that show normals. `w` is not used.
    alignas(16) std::array<Vec4, 2 * SHADER_MAX_VERTEXES> xyz;
    alignas(16) PerVertex<Vec4> normal;
    PerVertex<Vec2> texCoords0;  ///< Of the surface.
    PerVertex<Vec2> texCoords1;  ///< Of its lightmap.
    PerVertex<ByteColor> vertexColors;
    PerVertex<uint32_t> vertexDlightMask;
    std::array<uint32_t, SHADER_MAX_INDEXES> indexes;
    int vertexCount;
    int indexCount;

    /// Computed for the stage that is being drawn, one set for each of its textures.
    std::array<PerVertex<ByteColor>, kMaxPassTextures> stageColors;
    std::array<PerVertex<Vec2>, kMaxPassTextures> stageTexCoords;
    /// Into those, or straight into the surface's own coordinates.
    std::array<const Vec2*, kMaxPassTextures> stageTexCoordPtr;

    const Shader* shader;  ///< After remapping.
    int32_t contentFlags;  ///< Of it and of the shader that was asked for.
    float sort;            ///< Of the shader that was asked for.
    double shaderTime;     ///< In seconds.
    int fogIndex;
    uint32_t dlightMask;  ///< The projected lights that reach any of its surfaces.
    bool needsNormals;
    SurfaceKind surfaceKind;   ///< Of the last surface.
    uint32_t surfaceFeatures;  ///< SurfaceFeature bits.
    bool worldBufferMode;      ///< It holds items of the world buffers in place of vertices.
    /// The model surface it was filled with from its first vertex, whose indexes and texture coordinates it holds as
    /// they are while its counts are that surface's: a back end may keep those arrays between frames. Emptying the
    /// batch, or rewriting its indexes, forgets it.
    const MeshSurface* soleMesh;

    bool lightPass;  ///< It is drawn for `currentLight` only.
    const DynamicLight* currentLight;
    bool lightParamsDirty;
    CullType lightParamsCull;

    std::span<Vec4> Positions() { return {xyz.data(), static_cast<size_t>(vertexCount)}; }
    std::span<const uint32_t> Indexes() const { return {indexes.data(), static_cast<size_t>(indexCount)}; }
    /// Whether fog is drawn over it in a pass of its own.
    bool HasFogPass() const { return fogIndex != 0 && shader->fogPass != FogPass::kNone; }
    void Empty() {
        vertexCount = indexCount = 0;
        soleMesh = nullptr;
    }
};

/// Starts from zero at every R_Init.
inline Tessellator tess;

void R_BeginTessSurface(const Shader& shader, int fogIndex);
/// Draws the batch and empties it.
void RB_EndSurface();
/// Draws the batch and opens it again, to make room for so many more; raises an error when they could never fit.
void RB_OverflowBatch(int vertexCount, int indexCount);
/// Makes room for so many more, by drawing the batch and opening it again if need be. Every surface asks, and most
/// fit: the test is inlined.
inline void RB_CheckOverflow(int vertexCount, int indexCount) {
    if (vertexCount > SHADER_MAX_VERTEXES - tess.vertexCount || indexCount > SHADER_MAX_INDEXES - tess.indexCount) {
        RB_OverflowBatch(vertexCount, indexCount);
    }
}
/// Appends a surface's triangles, whose indexes count from its first vertex, which is the batch's vertex so numbered.
/// The caller has made room for them.
void RB_AppendIndexes(std::span<const uint32_t> indexes, uint32_t firstVertex);
void RB_AppendIndexes(std::span<const uint16_t> indexes, uint32_t firstVertex);
/// Writes the indexes, each counted on from the first vertex, to where `to` points, with room for them all.
void R_RebaseIndexes(std::span<const uint16_t> indexes, uint32_t firstVertex, uint32_t* to);
/// Appends a surface of any kind, which belongs to the back end's current entity.
void RB_TessSurface(const Surface& surface);
/// A list of surfaces is drawn faster when what each one reads is fetched while those before it are drawn: first
/// its record, and once that has come in, the vertices and indexes it points at. The record is asked for once for
/// every surface of a view: it is inlined, and as its size is known, the lines it touches are named without a loop:
/// those of its first byte, of the byte a line on and of its last byte (two of them may be one).
inline void RB_PrefetchSurfaceRecord(const Surface& surface) {
    constexpr size_t kRecordBytes = sizeof(PlanarSurface);
    static_assert(kRecordBytes > kCacheLineBytes && kRecordBytes <= 2 * kCacheLineBytes);
    const auto* first = reinterpret_cast<const std::byte*>(&surface);
    B_PrefetchLine(first);
    B_PrefetchLine(first + kCacheLineBytes);
    B_PrefetchLine(first + kRecordBytes - 1);
}
void RB_PrefetchSurfaceGeometry(const Surface& surface);
/// Draws the batch, and opens it again for the same shader, fog and pass.
void RB_FlushAndRestartBatch();
/// Draws a batch of world-buffer items, if one is open, and returns to vertices in memory. Whatever appends vertices
/// calls this first, for every surface: the test is inlined.
inline void RB_LeaveWorldBufferMode() {
    if (tess.worldBufferMode) RB_FlushAndRestartBatch();
    if (backendHoldsWorldBuffers) Backend_UnbindWorldBuffers();
}
/// The bit that stands for an entity's kind among the SurfaceFeature bits.
SurfaceFeature RB_EntityFeature(const refEntity& entity);
/// The same for a polygon of so many vertices in this batch.
SurfaceFeature RB_PolygonFeature(size_t vertexCount);
/// Sets the batch's clock from that of the back end's scene.
void RB_UpdateShaderTime();
