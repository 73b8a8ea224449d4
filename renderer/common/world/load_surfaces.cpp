/*
 * Builds the drawable surfaces of a world from the records of its map file. SurfaceLoader gives
 * each record its fog and shader, then its geometry by kind. Faces, triangle soups and flares go
 * straight to the hunk, while patches wait as PatchMesh objects, because closing cracks and
 * sharing errors need all of them at once. Only after that are the grids moved to the hunk and
 * tied to their surfaces. The sights, which repeat what culling needs of each surface, are made
 * last from the finished data.
 */
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/face_order.h"
#include "renderer/common/world/lightmaps.h"
#include "renderer/common/world/loading.h"
#include "renderer/common/world/patch_mesh.h"
#include "renderer/common/world/surface_dlights.h"
#include "renderer/common/world/triangles.h"

namespace {

/// A face whose stored normal is shorter on every axis is not really flat.
constexpr float kMissingNormal = 0.01f;
/// A face of one or two triangles is left as it is.
constexpr size_t kLeastSortedFaceIndexes = 5;

// What BspSurface::vectors holds.
constexpr size_t kFlareColor = 0;
// The same slot holds a colour for a flare and a corner of the detail box for a patch, so the
// record's kind must be known before it is read.
constexpr size_t kLodMins = 0;
constexpr size_t kLodMaxs = 1;
constexpr size_t kNormal = 2;

// Shared by every patch that is not drawn, so that its data pointer is still valid. Nothing about
// a single surface may be stored in it.
Surface skippedSurface = {SK_SKIP};

Shader* ShaderForShaderNum(const BspShader& entry, int lightmap) {
    if (R_UsesVertexLighting()) lightmap = kLightmapByVertex;
    // This comes second, so full brightness wins over vertex lighting.
    if (r_fullbright->integer) lightmap = kLightmapWhite;
    Shader* shader = R_FindOrLoadShader(entry.name, lightmap, true);
    // Leaving here keeps a shader that was not found from setting the sun.
    if (shader->isDefault) return builtinShaders.missing;
    // The sun is taken before r_singleShader can replace the shader, so that setting does not lose
    // it.
    R_AdoptShaderSun(*shader);
    return r_singleShader->integer && !shader->isSky ? builtinShaders.missing : shader;
}

/// An index that names no vertex becomes 0, and what is left of an incomplete triangle is dropped.
std::span<uint32_t> CopyTriangles(std::span<const int32_t> source, size_t vertexCount) {
    // With no vertices not even index 0 would be valid, so no triangles are kept. Of 8 indexes the
    // first 6 are used.
    const std::span<uint32_t> indexes = R_HunkArray<uint32_t>(vertexCount ? source.size() / 3 * 3 : 0);
    for (size_t i = 0; i < indexes.size(); ++i) {
        // As an unsigned number a negative index is huge, so the one comparison below catches both
        // ends.
        const auto index = static_cast<uint32_t>(source[i]);
        indexes[i] = index < vertexCount ? index : 0;
    }
    return indexes;
}

// Adds up the front normals of the triangles around each vertex and normalizes the sum. A vertex
// is found by its distance from the start of the array, so the corners must point into the face's
// own vertices.
void R_ComputeFaceVertexNormals(TriangleSurface& face) {
    std::vector<Vec3> sums(face.vertices.size());
    R_ForEachTriangle(face, [&](const Triangle& triangle) {
        for (const BspVertex* corner : triangle.corners) sums[corner - face.vertices.data()] += triangle.FrontNormal();
    });
    for (size_t i = 0; i < sums.size(); ++i) face.vertices[i].normal = R_FlushTinyFloats(Normalized(sums[i]));
}

/// The records of one kind of mesh lie together, apart from their vertices, so that a view that reads hundreds of them
/// reads few pages.
template <typename Mesh>
class MeshRecords {
public:
    // Takes room once and never grows, so references from Next stay good. Next does not check, and
    // must not be called more often than the count given here.
    void Reserve(size_t count) { records_ = R_HunkArray<Mesh>(count); }
    Mesh& Next() { return records_[used_++]; }

private:
    std::span<Mesh> records_;
    size_t used_ = 0;
};

SurfaceCull CullOfFace(CullType sides) {
    switch (sides) {
        case CullType::kFrontSided: return SurfaceCull::kFrontSided;
        case CullType::kBackSided: return SurfaceCull::kBackSided;
        case CullType::kTwoSided: return SurfaceCull::kNever;
    }
    return SurfaceCull::kNever;
}

// Copies into one record what deciding on a surface needs, so that its geometry need not be
// touched. The kind of cull tells which part of `shape` was filled. The surface's data must be
// final, as this reads the kind, plane and bounds through it.
SurfaceSight SightFor(const WorldSurface& surface) {
    SurfaceSight sight = {.data = surface.data,
                          .shader = surface.shader,
                          .fogIndex = surface.fogIndex,
                          .takesLitPasses = R_ShaderTakesLitPasses(*surface.shader)};
    switch (surface.data->kind) {
        case SK_FACE: {
            const ClipPlane& plane = surface.data->As<PlanarSurface>().plane;
            sight.cull = CullOfFace(surface.shader->cullType);
            sight.shape.face = {plane.normal, plane.dist};
            break;
        }
        case SK_GRID: {
            const Bounds& box = surface.data->As<PatchGrid>().bounds;
            sight.cull = SurfaceCull::kGrid;
            // The radius reaches from the centre to a corner: a box from (0, 0, 0) to (2, 4, 4)
            // gives 3.
            sight.shape.volume = {box, Distance(box.Center(), box.mins)};
            break;
        }
        case SK_TRIANGLES:
            sight.cull = SurfaceCull::kTriangles;
            sight.shape.volume = {surface.data->As<TriangleSurface>().bounds, 0};
            break;
        // Flares and skipped patches keep the cull that a new SurfaceSight has.
        default: break;
    }
    return sight;
}

/// Records that each fill whole lines of the cache. The hunk does not align to lines, so one more record is taken to
/// make room.
template <typename Record>
std::span<Record> HunkArrayOfLines(size_t count) {
    // These records are made in raw hunk memory and nobody destroys them, so they may not need a
    // destructor.
    static_assert(alignof(Record) == kCacheLineBytes && std::is_trivially_destructible_v<Record>);
    if (count == 0) return {};
    auto address = reinterpret_cast<uintptr_t>(R_HunkBytes(count + 1, sizeof(Record)));
    // Rounds up to the next line; the mask needs a line size that is a power of two. With lines of
    // 64 bytes, 0x1010 becomes 0x1040. Less than one line is skipped, and the extra record is at
    // least that large.
    address = (address + kCacheLineBytes - 1) & ~uintptr_t{kCacheLineBytes - 1};
    auto* records = reinterpret_cast<Record*>(address);
    for (size_t i = 0; i < count; ++i) new (records + i) Record;
    return {records, count};
}

class SurfaceLoader {
public:
    SurfaceLoader(WorldMap& map, const BspFile& file) : map_(map), file_(file) {}

    // The order matters: records are counted before they are built, patches are joined before they
    // are moved, and sights come after every data pointer is set.
    void Load() {
        map_.surfaces = HunkArrayOfLines<WorldSurface>(file_.surfaces.size());
        faces_.Reserve(static_cast<size_t>(Count(BspSurfaceKind::kPlanar)));
        soups_.Reserve(static_cast<size_t>(Count(BspSurfaceKind::kTriangles)));
        for (size_t i = 0; i < map_.surfaces.size(); ++i) LoadSurface(map_.surfaces[i], file_.surfaces[i]);
        // Shaders made after this belong to no surface here and must not pick up the last one's
        // tile.
        lightmaps.currentOffset = {};

        // This and the next call take the whole list, so they must follow the last LoadSurface and
        // come before the grids are copied.
        R_Print("stitched %d LoD cracks\n", R_StitchGridCracks(meshes_));
        R_ShareEdgeLodErrors(meshes_);
        // The room is for the meshes kept, which may be fewer than the patch records, since some
        // are skipped.
        grids_.Reserve(meshes_.size());
        // A mesh and its owner are matched by position alone, so neither list may be reordered or
        // shortened on its own.
        for (size_t i = 0; i < meshes_.size(); ++i) meshOwners_[i]->data = &R_MoveGridToHunk(meshes_[i], grids_.Next());
        map_.sights = HunkArrayOfLines<SurfaceSight>(map_.surfaces.size());
        std::ranges::transform(map_.surfaces, map_.sights.begin(), SightFor);
        R_Print("...loaded %d faces, %i meshes, %i trisurfs, %i flares\n", Count(BspSurfaceKind::kPlanar),
                Count(BspSurfaceKind::kPatch), Count(BspSurfaceKind::kTriangles), Count(BspSurfaceKind::kFlare));
    }

private:
    int Count(BspSurfaceKind kind) const {
        return static_cast<int>(std::ranges::count(file_.surfaces, kind, &BspSurface::kind));
    }

    void LoadSurface(WorldSurface& surface, const BspSurface& record) {
        // Map builders leave stray fog numbers on surfaces that are in none.
        surface.fogIndex = B_InRange(record.fog, std::ssize(file_.fogs)) ? record.fog + 1 : 0;

        // Negative numbers are not places in the lump. They go on to the shader unchanged, with no
        // offset.
        const LightmapTile tile =
            record.lightmap >= 0 ? R_LightmapAtlasOffset(record.lightmap) : LightmapTile{record.lightmap};
        const bool lightmapped = record.kind == BspSurfaceKind::kPlanar || record.kind == BspSurfaceKind::kPatch;
        // Set before the shader is made, and read again by ConvertVertices for this surface, so it
        // must stay put until the surface is built.
        lightmaps.currentOffset = tile.offset;
        surface.shader = ShaderForShaderNum(file_.shaders[record.shader], lightmapped ? tile.image : kLightmapByVertex);

        switch (record.kind) {
            case BspSurfaceKind::kPlanar: return R_BuildPlanarSurface(surface, record);
            case BspSurfaceKind::kPatch: return R_BuildPatchSurface(surface, record);
            case BspSurfaceKind::kTriangles: return R_BuildTriangleSurface(surface, record);
            case BspSurfaceKind::kFlare:
                surface.data = &(R_HunkNew<FlareSurface>() = {{SK_FLARE},
                                                              record.origin,
                                                              R_FlushTinyFloats(record.vectors[kNormal]),
                                                              record.vectors[kFlareColor]});
        }
    }

    std::vector<BspVertex> ConvertVertices(const BspSurface& record) const {
        const std::span<const BspVertex> stored = BspSlice(file_.vertices, record.vertices);
        std::vector<BspVertex> vertices(stored.begin(), stored.end());
        for (BspVertex& vertex : vertices) {
            vertex.normal = R_FlushTinyFloats(vertex.normal);
            vertex.color = R_ApplyMapOverbright(vertex.color);
            // Without a lightmap the stored coordinates stay as they are.
            if (record.lightmap < 0) continue;
            // In an atlas 1024 wide with tiles of 132, the scale is 128 / 1024. A coordinate of
            // 0.5 in column 2 then becomes (64 + 266) / 1024. Without atlases the scale is 1 and
            // the offset 0.
            const Vec2 scaled = {vertex.lightmap.x * lightmaps.scale.x, vertex.lightmap.y * lightmaps.scale.y};
            vertex.lightmap = scaled + lightmaps.currentOffset;
        }
        return vertices;
    }

    template <typename Mesh>
    Mesh& BuildMesh(Mesh& mesh, SurfaceKind kind, const BspSurface& record) const {
        mesh.kind = kind;
        mesh.vertices = R_HunkCopy(ConvertVertices(record));
        // The indexes are checked against the vertices actually copied, so those must come first.
        // Where a face was cut to its limit, indexes beyond the cut become 0.
        mesh.indexes = CopyTriangles(BspSlice(file_.indexes, record.indexes), mesh.vertices.size());
        mesh.bounds = R_BoundsOfVertices(mesh.vertices);
        return mesh;
    }

    void R_BuildTriangleSurface(WorldSurface& surface, const BspSurface& record) {
        surface.data = &BuildMesh(soups_.Next(), SK_TRIANGLES, record);
    }

    // The record is a copy, because its vertex count may be lowered and the file must not change.
    void R_BuildPlanarSurface(WorldSurface& surface, BspSurface record) {
        if (record.vertices.count > kBspMaxPlanarPoints) {
            R_Warn("WARNING: MAX_FACE_POINTS exceeded: %i\n", record.vertices.count);
            record.vertices.count = kBspMaxPlanarPoints;
            surface.shader = builtinShaders.missing;
        }
        PlanarSurface& face = BuildMesh(faces_.Next(), SK_FACE, record);
        surface.data = &face;
        if (Backend_Traits().sortsFaceTriangles && face.indexes.size() > kLeastSortedFaceIndexes) {
            R_SortFaceTriangles(face.indexes);
        }

        const Vec3 normal = R_FlushTinyFloats(record.vectors[kNormal]);
        // The plane is laid through the first vertex; a face without vertices gets a distance of
        // 0.
        face.plane = B_MakePlane(normal, face.vertices.empty() ? 0 : Dot(normal, face.vertices[0].position));
        for (BspVertex& vertex : face.vertices) vertex.normal = normal;
        const Vec3 size = Abs(normal);
        // This replaces the flat normal just given to the vertices, so it must come after that
        // loop. Only shaders with a stage for dynamic lights need it, and the plane keeps the
        // stored normal.
        if (surface.shader->HasDlightStage() && std::max({size.x, size.y, size.z}) < kMissingNormal) {
            R_ComputeFaceVertexNormals(face);
        }
    }

    void R_BuildPatchSurface(WorldSurface& surface, const BspSurface& record) {
        // Covers the early return below, and stands in until Load moves the finished grid to the
        // hunk.
        surface.data = &skippedSurface;
        const auto [shorter, longer] = std::minmax(record.patchWidth, record.patchHeight);
        // A patch with fewer than two points one way has no area.
        if ((file_.shaders[record.shader].surfaceFlags & kSurfaceNoDraw) || shorter < 2) return;
        if (longer > kMaxGridSize) {
            R_Drop("%s(): patch surface %i has a bad size or vertex range in %s", "R_LoadSurfaces",
                   static_cast<int>(&surface - map_.surfaces.data()), map_.name);
        }
        PatchMesh mesh =
            R_BuildPatchGrid(record.patchWidth, record.patchHeight, ConvertVertices(record), r_subdivisions->value);
        // The sphere for choosing detail comes from the record's box and not from the mesh's own
        // bounds. Corners (0, 0, 0) and (20, 40, 40) give the centre (10, 20, 20) and a radius of
        // 30.
        mesh.lodOrigin = (record.vectors[kLodMins] + record.vectors[kLodMaxs]) * 0.5f;
        mesh.lodRadius = Distance(record.vectors[kLodMins], mesh.lodOrigin);
        meshes_.push_back(std::move(mesh));
        meshOwners_.push_back(&surface);
    }

    WorldMap& map_;
    const BspFile& file_;
    MeshRecords<PlanarSurface> faces_;
    MeshRecords<TriangleSurface> soups_;
    MeshRecords<PatchGrid> grids_;
    std::vector<PatchMesh> meshes_;
    std::vector<WorldSurface*> meshOwners_;
};

}  // namespace

// The loader lives for this call only, and the temporary patch meshes go with it. What the map
// keeps lies on the hunk, apart from the shared skipped surface.
void R_LoadSurfaces(WorldMap& map, const BspFile& file) { SurfaceLoader(map, file).Load(); }
