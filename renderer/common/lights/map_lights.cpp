#include "renderer/common/lights/map_lights.h"

#include "base/text/format.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/visibility.h"

StaticLightTable staticLights;
SurfaceLightProxyTable lightProxies;

void R_ClearMapLights() {
    staticLights = {};
    lightProxies = {};
}

void R_PlaceMapLight(MapLight& light, MapLightCensus& census) {
    const bool inCluster = R_PointClusterArea(light.origin, light.cluster, light.area);
    ++(inCluster ? census.inCluster : census.outsideClusters);
    ++(light.spot ? census.spots : census.points);
}

void R_LoadStaticMapLights(const WorldMap& map) {
    StaticLightTable& table = staticLights = {};
    B_Format(table.path, "maps/%s.lights.json", map.baseName);
    const AssetFile file(table.path);
    if (file.Size() == 0) return;

    table.fileFound = true;
    if (!R_ParseStaticLightsJson(file.Text())) {
        table.lights.clear();
        table.parseFailed = true;
        return R_Warn("WARNING: failed to parse static map lights file %s\n", table.path);
    }
    if (!r_staticLightDebug->integer) return;
    const MapLightCensus& census = table.census;
    R_Print("static lights file:%s version:%i loaded:%i point:%i spot:%i spatial:%i/%i skipped unsupported:%i "
            "invalid:%i overflow:%i\n",
            table.path, table.version, static_cast<int>(table.lights.size()), census.points, census.spots,
            census.inCluster, census.outsideClusters, table.unsupported, census.invalid, census.overflow);
}

void R_StaticLightReload_f() {
    if (!world) {
        staticLights = {};
        return R_Print("No world map loaded; static map lights cleared\n");
    }
    R_LoadStaticMapLights(*world);
    R_Print("Reloaded %i static map lights from %s\n", static_cast<int>(staticLights.lights.size()), staticLights.path);
}
