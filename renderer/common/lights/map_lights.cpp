/*
 * Owns the two tables of map lights and fills the static one from the side file of a map. A load
 * empties that table before anything can fail, then lets the JSON parser write straight into it,
 * so a load that stops early leaves no lights of the last map behind. In strict mode the size is
 * measured before the read and compared with what was read before the text is parsed.
 */
#include "renderer/common/lights/map_lights.h"

#include <cstring>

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

// Writes the cluster and area into the light itself, so it has to run before the light is copied
// into a table. Each call raises one spatial count and one kind count, which keeps the two sums
// equal.
void R_PlaceMapLight(MapLight& light, MapLightCensus& census) {
    const bool inCluster = R_PointClusterArea(light.origin, light.cluster, light.area);
    ++(inCluster ? census.inCluster : census.outsideClusters);
    ++(light.spot ? census.spots : census.points);
}

namespace {

/// The largest lights file that the strict reader reads.
constexpr size_t kLargestStrictLightsFile = 0x40000;

/// The strict reader's checks of the file around its text; false after a warning.
bool StrictlyReadable(const char* path, int measured, const AssetFile& file) {
    const size_t read = file.Size();
    if (read != size_t(measured) || read > kLargestStrictLightsFile) {
        R_Warn("WARNING: static map lights sidecar %s changed or exceeded its limit while loading (%i to %i bytes)\n",
               path, measured, static_cast<int>(read));
        return false;
    }
    // The parser gets a bare character pointer and no length, so a NUL in the middle would pass
    // for the end of the text.
    if (std::memchr(file.Text(), '\0', read)) {
        R_Warn("WARNING: static map lights sidecar %s contains an embedded NUL byte\n", path);
        return false;
    }
    return true;
}

}  // namespace

void R_LoadStaticMapLights(const WorldMap& map) {
    StaticLightTable& table = staticLights = {};
    B_Format(table.path, "maps/%s.lights.json", map.baseName);
    const bool strict = R_StrictSideFiles();
    const int measured = strict ? R_FileSize(table.path) : 0;
    // Nothing to read is no fault: the load ends without a warning and fileFound stays false.
    if (strict && measured <= 0) return;
    if (strict && size_t(measured) > kLargestStrictLightsFile) {
        return R_Warn("WARNING: static map lights sidecar %s is too large (%i bytes, limit %i)\n", table.path, measured,
                      static_cast<int>(kLargestStrictLightsFile));
    }
    const AssetFile file(table.path);
    // A file measured and then found empty or gone has changed too.
    if (strict && !StrictlyReadable(table.path, measured, file)) return;
    if (file.Size() == 0) return;

    table.fileFound = true;
    if (!R_ParseStaticLightsJson(file.Text())) {
        // Lights admitted before the fault are already in the table, so they have to be thrown out
        // here.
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
