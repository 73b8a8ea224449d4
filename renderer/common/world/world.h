#pragma once

#include "renderer/common/shaders/shader.h"
#include "renderer/common/world/global_fog.h"
#include "renderer/common/world/world_surface.h"

struct AdvertisementCell;

/// A node of the map's tree, or one of its leaves.
struct WorldNode {
    Bounds bounds{};
    WorldNode* parent = nullptr;
    int visibleStamp = 0;  ///< Tells whether it is in the potentially visible set.

    const ClipPlane* plane = nullptr;  ///< Null in a leaf.
    WorldNode* front = nullptr;
    WorldNode* back = nullptr;

    int cluster = -1;
    int area = -1;
    std::span<WorldSurface*> surfaces;

    bool IsLeaf() const { return plane == nullptr; }
};

/// The first is the world itself; the others are doors, platforms and the like.
struct BrushModel {
    Bounds bounds{};
    std::span<WorldSurface> surfaces;
};

/// A box of fog.
struct WorldFog {
    Bounds bounds{};
    ByteColor color{};       ///< Scaled by the identity light.
    float textureScale = 0;  ///< From a distance to the s coordinate of the fog image.
    FogParams params;
    bool hasSurface = false;
    ClipPlane surface{};  ///< The side through which it is seen from outside; the normal points into the fog.
};

/// Index 0, which stands for no fog, included. A sort key has no room for more.
constexpr int kMaxWorldFogs = 32;

/// The light that arrives at evenly spaced points of the map.
struct LightGrid {
    Vec3 origin{};
    Vec3 spacing = kBspDefaultGridSize;
    std::array<int, 3> counts{};
    std::span<BspGridPoint> points;  ///< x runs fastest. Empty when the map has none.
};

struct WorldMap {
    char name[kMaxGamePath] = "";
    char baseName[kMaxGamePath] = "";  ///< Without folder and extension.

    std::span<WorldSurface> surfaces;
    std::span<SurfaceSight> sights;  ///< One for each surface.
    std::span<BrushModel> models;
    std::span<WorldNode> nodes;  ///< The root is the first, and the leaves are the last.
    std::span<WorldNode> leaves;
    std::span<WorldFog> fogs;
    GlobalFogSettings globalFog;
    LightGrid lightGrid;
    std::span<AdvertisementCell> adCells;

    int clusterCount = 0;
    int visibilityRowBytes = 0;
    const uint8_t* visibility = nullptr;  ///< Without it every cluster sees every other.

    const char* entityText = "";
    const char* entityPosition = "";  ///< Where RE_ReadEntityToken goes on.

    /// Where the surface, which is one of the map's, lies among them.
    size_t NumberOf(const WorldSurface& surface) const { return static_cast<size_t>(&surface - surfaces.data()); }
    SurfaceSight& SightOf(const WorldSurface& surface) const { return sights[NumberOf(surface)]; }
};

/// Null until a map is completely loaded.
extern WorldMap* world;

/// Whether RE_LoadWorldMap is at work: images and shaders that are made meanwhile belong to the map.
bool R_WorldIsLoading();
/// The map that a shader finished now is drawn in: the one being loaded, else the current one; null for neither.
const WorldMap* R_WorldOfNewShaders();
/// The map's fog volumes; its first slot, which stands for no fog, is not one.
inline size_t R_FogVolumeCount(const WorldMap* map) { return map && map->fogs.size() > 1 ? map->fogs.size() - 1 : 0; }
void R_ForgetWorld();

/// The first fog that a box touches, or that the box around a sphere reaches into; 0 for none.
int R_FogForBounds(const Bounds& bounds);
/// This one also gives 0 in a scene without the world.
int R_FogForSphere(Vec3 center, float radius);

/// The ray-traced module's loader judges and reports two things its own way: an advertisement cell needs a brush
/// model of exactly one surface, and the surface-light proxies' summary counts the large ones as linear lights.
void R_UseRayTracedWorldRules(bool on);
bool R_RayTracedWorldRules();

void RE_LoadWorldMap(const char* path);
void RE_SetWorldVisibility(const uint8_t* rows);
bool RE_ReadEntityToken(char* buffer, int size);
