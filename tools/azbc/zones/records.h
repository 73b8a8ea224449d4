#pragma once

#include "abi/sound/audio_zones.h"

namespace azbc {

/// Which corners of a box the source has given.
struct GivenCorners {
    bool hasMins = false;
    bool hasMaxs = false;
};

/// A portal while it is being compiled.
struct PortalRecord : AudioZonePortal, GivenCorners {
    std::string targetName;  ///< When the source names the target; it gives `targetZone` once all zones are read.
    bool hasTarget = false;
};

/// A zone while it is being compiled.
struct ZoneRecord : AudioZoneProperties, GivenCorners {
    std::vector<PortalRecord> portals;
};

/// The bytes of a file of the newest version. The zones must be valid.
std::vector<uint8_t> writeAzb(std::span<const ZoneRecord> zones);

}  // namespace azbc
