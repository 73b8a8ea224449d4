#include <cstdint>

#include "base/bytes/byte_reader.h"
#include "engine/services/rotation/map_pool.h"

using namespace zarn::server::rotation;

// Reads the input both as an arena script and as a map pool.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArenaTable arenas;
    std::vector<ArenaIssue> arenaIssues;
    Rotation_ParseArenaText(std::string(AsText({data, size})), arenas, arenaIssues);

    std::vector<MapPoolIssue> poolIssues;
    for (const MapPoolLine& line : Rotation_ParseMapPoolText(AsText({data, size}), poolIssues)) {
        Rotation_GetArenaSupport(arenas, line.map, line.line);
    }
    return 0;
}
