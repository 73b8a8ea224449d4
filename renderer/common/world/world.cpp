/*
 * Loads a map file into one WorldMap on the hunk and makes it the current world. The file is read
 * and checked first, then its parts are built in an order in which later ones can point into
 * earlier ones. The map becomes current only when it is complete; until then other code can reach
 * it through R_WorldOfNewShaders. Fog, light proxies and static lights follow once it is current.
 * A second load is refused until R_ForgetWorld has cleared the state.
 */
#include "renderer/common/world/world.h"

#include <algorithm>
#include <utility>

#include "base/bytes/hash.h"
#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/light_grid.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/models/model.h"
#include "renderer/common/world/ad_cells.h"
#include "renderer/common/world/decals.h"
#include "renderer/common/world/lightmaps.h"
#include "renderer/common/world/loading.h"
#include "renderer/common/world/visibility.h"

WorldMap* world;

namespace {

constexpr const char* kLoaderName = "RE_LoadWorldMap";

/// A published map that names a texture which was never shipped.
constexpr struct {
    const char* map = "mapel4b";
    size_t shaderCount = 86;
    uint32_t shadersCrc = 0x1593623C;
    size_t entry = 72;
    const char* wrongName = "textures/mapel4/crate1_top3";
    const char* rightName = "textures/mapel4/crate1_top2";
} kKnownTypo;

/// A load that fails counts too: its images, shaders and models are still registered.
bool loadAttempted;
// Covers only BuildWorld: reading the file comes before it, and the steps that need a current
// world come after.
bool loading;
/// While it is loaded, before it becomes current.
const WorldMap* mapBeingBuilt;
// The pointer is kept and used in place, so the rows must outlive each world that was loaded with
// them.
const uint8_t* externalVisibility;

BspFile ReadMapFile(const char* path) {
    const AssetFile contents(path);
    if (!contents) R_Drop("%s: couldn't load %s", kLoaderName, path);
    BspFile file;
    // An empty text means success. The fault is printed through "%s" so that a percent sign in it
    // is not taken for a format.
    if (const std::string fault = BSP_Read(contents.Bytes(), kLoaderName, path, file); !fault.empty()) {
        R_Drop("%s", fault.c_str());
    }
    return file;
}

void MendKnownTypo(const char* baseName, std::span<BspShader> shaders) {
    if (!B_SameTextNoCase(baseName, kKnownTypo.map) || shaders.size() != kKnownTypo.shaderCount) return;
    // The checksum covers the records as they came from the file, so it has to be taken before the
    // name is changed.
    if (B_Crc32({reinterpret_cast<const uint8_t*>(shaders.data()), shaders.size_bytes()}) != kKnownTypo.shadersCrc)
        return;
    // The count was compared with 86 above, so entry 72 exists.
    BspShader& shader = shaders[kKnownTypo.entry];
    if (B_SameText(shader.name, kKnownTypo.wrongName)) B_strncpyz(shader.name, kKnownTypo.rightName);
}

template <typename Record>
std::span<Record> Slice(std::span<Record> records, BspRange range) {
    // The range must lie within the records, which subspan requires of its caller. A count of 0
    // gives an empty span.
    return records.subspan(static_cast<size_t>(range.first), static_cast<size_t>(range.count));
}

void LoadLeaves(WorldMap& map, const BspFile& file) {
    // One array holds the surface pointers of all leaves, and each leaf views its own slice. The
    // pointers lead into map.surfaces, which must be loaded by now and stay in place.
    const std::span<WorldSurface*> marks = R_HunkArray<WorldSurface*>(file.leafSurfaces.size());
    std::ranges::transform(file.leafSurfaces, marks.begin(), [&](int32_t index) { return &map.surfaces[index]; });
    std::ranges::transform(file.leaves, map.leaves.begin(), [&](const BspLeaf& leaf) {
        return WorldNode{.bounds = leaf.box.ToBounds(),
                         .cluster = leaf.cluster,
                         .area = leaf.area,
                         .surfaces = Slice(marks, leaf.surfaces)};
    });
}

void R_LinkNodeParents(WorldNode& node) {
    if (node.IsLeaf()) return;
    // The root's own parent is never written here. Climbs such as the one that stamps visible
    // nodes end at a null parent.
    for (WorldNode* child : {node.front, node.back}) {
        child->parent = &node;
        R_LinkNodeParents(*child);
    }
}

void R_LoadNodesAndLeafs(WorldMap& map, const BspFile& file) {
    const std::span<ClipPlane> planes = R_HunkArray<ClipPlane>(file.planes.size());
    std::ranges::transform(file.planes, planes.begin(),
                           [](const BspPlane& p) { return B_MakePlane(p.normal, p.dist); });

    // Nodes and leaves share one array, so a single loop can visit both. With 10 nodes and 11
    // leaves, the leaves are entries 10 to 20.
    map.nodes = R_HunkArray<WorldNode>(file.nodes.size() + file.leaves.size());
    map.leaves = map.nodes.subspan(file.nodes.size());
    LoadLeaves(map, file);
    const auto child = [&](int32_t number) {
        // Child numbers from 0 up name nodes, and negative ones name leaves.
        return number >= 0 ? &map.nodes[number] : &map.leaves[BspLeafOfChild(number)];
    };
    std::ranges::transform(file.nodes, map.nodes.begin(), [&](const BspNode& node) {
        return WorldNode{.bounds = node.box.ToBounds(),
                         .plane = &planes[node.plane],
                         .front = child(node.children[0]),
                         .back = child(node.children[1])};
    });
    // Parents come last, because the transforms above assign whole records and would wipe them.
    R_LinkNodeParents(map.nodes.front());
}

void R_LoadSubmodels(WorldMap& map, const BspFile& file) {
    map.models = R_HunkArray<BrushModel>(file.models.size());
    for (int i = 0; i < std::ssize(map.models); ++i) {
        map.models[i] = {file.models[i].bounds, Slice(map.surfaces, file.models[i].surfaces)};
        Model* model = R_AllocModel();
        if (!model) R_Drop("R_LoadSubmodels: R_AllocModel() failed");
        model->kind = ModelKind::kBrush;
        // The model points into map.models instead of holding a copy. Its name is its index after
        // a star, so the first is "*0".
        model->brush = &map.models[i];
        B_Format(model->name, "*%d", i);
    }
}

void LoadVisibility(WorldMap& map, const BspFile& file) {
    const BspVisibility& visibility = file.visibility;
    if (visibility.inconsistent) R_Warn("WARNING: %s has an inconsistent visibility lump, ignoring it\n", map.name);
    if (visibility.rows.empty()) {
        // Without rows, map.visibility is not set and no cluster hides another. The count is still
        // needed to tell clusters from other leaf numbers.
        map.clusterCount = file.LeafClusterCount();
        return;
    }
    map.clusterCount = visibility.clusterCount;
    map.visibilityRowBytes = visibility.rowBytes;
    // External rows replace only the data. The cluster count and row size still come from the
    // file, so the rows must have the same layout.
    map.visibility = externalVisibility ? externalVisibility : R_HunkCopy(visibility.rows).data();
}

WorldMap& BuildWorld(const char* path, BspFile file) {
    loading = true;
    const ScopeExit done([] {
        loading = false;
        mapBeingBuilt = nullptr;
    });

    WorldMap& map = R_HunkNew<WorldMap>();
    mapBeingBuilt = &map;
    B_strncpyz(map.name, path);
    B_CopyStripExtension(B_FileNamePart(path), map.baseName);
    // The name must be mended before the surfaces are loaded from the same file data.
    MendKnownTypo(map.baseName, file.shaders);

    R_LoadLightmapLump(file.lightmaps);
    R_LoadFogs(map, file);
    // Has to precede the leaves and submodels, which both refer to map.surfaces.
    R_LoadSurfaces(map, file);
    R_LoadNodesAndLeafs(map, file);
    R_LoadSubmodels(map, file);
    LoadVisibility(map, file);
    R_ReadWorldEntityKeys(map, file);
    // Takes the bounds of the first submodel, so the submodels must be loaded and there must be at
    // least one.
    R_LoadLightGrid(map.lightGrid, map.models.front().bounds, file.lightGrid);
    Backend_BuildWorldBuffers(map);
    // Last, because the cells' queries can only be released through a map that has become current.
    R_LoadAdvertisements(map, file.advertisements);
    return map;
}

}  // namespace

bool R_WorldIsLoading() { return loading; }

// Null when no map is being built and none is current.
const WorldMap* R_WorldOfNewShaders() { return mapBeingBuilt ? mapBeingBuilt : world; }

namespace {
bool rayTracedRules = false;
}  // namespace

void R_UseRayTracedWorldRules(bool on) { rayTracedRules = on; }
bool R_RayTracedWorldRules() { return rayTracedRules; }

void R_ForgetWorld() {
    world = nullptr;
    // Allows the next RE_LoadWorldMap. The external visibility rows and the ray-traced rules are
    // not reset here and carry over to the next map.
    loadAttempted = false;
    lightmaps = {};
    sunLight = {};
    R_ClearMapLights();
    // The remembered clusters belong to the old tree and would be wrong in another map.
    R_ForgetViewCluster();
}

// Takes effect at the next load, since a world that is already loaded keeps the rows it has. Null
// goes back to the file's own rows.
void RE_SetWorldVisibility(const uint8_t* rows) { externalVisibility = rows; }

void RE_LoadWorldMap(const char* path) {
    // The flag is set before anything can fail, so a failed load also blocks a second try.
    if (std::exchange(loadAttempted, true)) R_Drop("ERROR: attempted to redundantly load world map");
    R_ForgetDecalAnswers();
    // The file is read before BuildWorld starts, and `world` is assigned only after it returns, so
    // a half-built map never becomes current.
    world = &BuildWorld(path, ReadMapFile(path));
    world->globalFog = R_LoadGlobalFog(world->baseName);
    R_BuildSurfaceLightProxies(*world);
    R_LoadStaticMapLights(*world);
}
