// Each input is tried as everything that the zone compiler reads: a zone file, a zone source, a material map and a map.

#include "tools/azbc/audit/scores.h"
#include "tools/azbc/map/generation.h"
#include "tools/azbc/messages.h"
#include "tools/azbc/text/zone_source.h"

namespace {

bool Audit(ByteSpan bytes) {
    AudioZoneFile file;
    if (std::string error; !AudioZone_ParseFile(bytes, file, error)) return false;
    const azbc::AuditStatistics stats = azbc::gatherStatistics(file);
    azbc::scoreAudit(stats, azbc::runLookupProfile(file.zones, stats, 27));
    return true;
}

/// Whatever the compiler writes, the engine must accept.
void CheckOutput(std::span<const azbc::ZoneRecord> zones) {
    if (!Audit(azbc::writeAzb(zones))) __builtin_trap();
}

void Attempt(auto step) {
    try {
        step();
    } catch (const azbc::Failure&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes(data, size);
    Audit(bytes);
    Attempt([&] { CheckOutput(azbc::parseAudioZonesText(AsText(bytes))); });
    Attempt(
        [&] { azbc::matchMaterialRule("textures/stone/floor", azbc::parseMaterialMap(AsText(bytes), "").front()); });
    Attempt([&] { CheckOutput(azbc::generateZonesFromBsp(azbc::readBspLumps(bytes), 4, {})); });
    return 0;
}
