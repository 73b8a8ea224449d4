#pragma once

#include "base/fixed_vector.h"
#include "base/math/vec3.h"
#include "base/text/path.h"
#include "renderer/common/math/color_space.h"

// The lights that a map brings besides its lightmaps: those of its side file, and stand-ins for its glowing surfaces.
// Each scene promotes the most telling of them to dynamic lights.

struct SceneDef;
struct WorldMap;

/// What the two kinds have in common.
struct MapLight {
    bool spot = false;
    Vec3 origin{};
    Vec3 direction = -kVecUp;
    Vec3 color = Splat(1);
    float radius = 0;
    int cluster = -1;
    int area = -1;

    Vec3 BeamEnd() const { return origin + direction * radius; }
};

struct StaticMapLight : MapLight {
    char name[kMaxGamePath] = "";
    float intensity = 0;
    float innerAngle = 0;  ///< From the axis, in degrees.
    float outerAngle = 45;
    int shadowResolution = 256;
    int style = 0;
    bool castsShadows = true;
    float priority = 1;
};

struct SurfaceLightProxy : MapLight {
    int surfaceIndex = 0;
    char shaderName[kMaxGamePath] = "";
    float lightValue = 0;
    float extent = 0;  ///< Half the width of what glows.
    float spotRange = 0;
    float coneAngle = 0;  ///< From the axis, in degrees.
    float emittingArea = 0;
    float intensityScale = 0;

    float Brightness() const { return R_LargestChannel(color) * intensityScale * lightValue; }
};

/// What a table holds.
struct MapLightCensus {
    int points;
    int spots;
    int inCluster;
    int outsideClusters;
    int invalid;
    int overflow;
};

/// What became of a table's lights in the last scene.
struct PromotionCounters {
    int promoted;
    int shadows;
    int spotShadowsDeferred;
    int disabled;
    int outOfView;
    int overBudget;
};

constexpr int kMaxStaticLights = 128;
constexpr int kMaxLightProxies = 256;

struct StaticLightTable {
    bool fileFound;
    bool parseFailed;
    char path[kMaxGamePath];
    int version;
    int unsupported;
    MapLightCensus census;
    PromotionCounters promotion;
    FixedVector<StaticMapLight, kMaxStaticLights> lights;
};
extern StaticLightTable staticLights;

struct SurfaceLightProxyTable {
    bool built;
    int sources;  ///< Glowing surfaces.
    int skippedSky;
    int subdividedSurfaces;
    int cellProxies;  ///< Those that came from the pieces of a subdivided surface.
    MapLightCensus census;
    PromotionCounters promotion;
    FixedVector<SurfaceLightProxy, kMaxLightProxies> lights;
};
extern SurfaceLightProxyTable lightProxies;

void R_ClearMapLights();
/// Finds a light's cluster and area, and counts it.
void R_PlaceMapLight(MapLight& light, MapLightCensus& census);

void R_BuildSurfaceLightProxies(const WorldMap& map);
void R_LoadStaticMapLights(const WorldMap& map);
/// Fills `staticLights` from the text of a side file. False when it is malformed.
bool R_ParseStaticLightsJson(const char* text);
/// The map's side files are read strictly: bounded in size, refused when they change while they are read or hold a
/// NUL byte, and the lights file as strict JSON of the known version. Off unless a renderer asks for it.
void R_SetStrictSideFiles(bool strict);
bool R_StrictSideFiles();
/// The command "r_staticLightReload".
void R_StaticLightReload_f();

void R_PromoteStaticLights(const SceneDef& scene);
void R_PromoteSurfaceLightProxies(const SceneDef& scene);
