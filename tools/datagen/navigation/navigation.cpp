/*
 * Builds the bare areas of all maps in parallel, then completes them one after another and stores
 * them in the pak.
 */
#include "tools/datagen/navigation/navigation.h"

#include "base/bytes/hash.h"
#include "tools/datagen/map/maps.h"
#include "tools/datagen/navigation/areas.h"
#include "tools/datagen/navigation/library_run.h"
#include "tools/datagen/pipeline/parallel.h"

namespace datagen {

std::vector<uint8_t> BareAreaFile(const CompiledMap& map, ByteSpan mapFile) {
    return AAS_EncodeAreaFile(BuildAreas(map.source), kAreaFilePlainVersion, static_cast<int32_t>(B_Crc32(mapFile)));
}

void GenerateNavigation(Build& build) {
    // The .bsp of every map has to be in the pak by now, since the result of Find is dereferenced
    // at once.
    const auto mapFile = [&build](size_t i) {
        return ByteSpan(*build.pak.Find("maps/" + build.maps[i]->name + ".bsp"));
    };
    std::vector<std::vector<uint8_t>> bareFiles(build.maps.size());
    // Each call writes to its own slot of a vector sized beforehand, so no lock is needed.
    ParallelFor(build.maps.size(), [&](size_t i) { bareFiles[i] = BareAreaFile(*build.maps[i], mapFile(i)); });
    // The bot library holds one world at a time.
    for (size_t i = 0; i < build.maps.size(); ++i) {
        const CompiledMap& map = *build.maps[i];
        build.pak.Add("maps/" + map.name + ".aas",
                      CompleteAreaFile(mapFile(i), bareFiles[i], map.source.World().where, map.source.grappleLinks));
    }
}

}  // namespace datagen
