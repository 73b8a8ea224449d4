/*
 * Writes zones to one byte buffer: magic, version and zone count, then each zone followed directly
 * by its own portals. The order and width of the writer calls are the file's layout, so a reader
 * must take the fields in the same sequence.
 */
#include "tools/azbc/zones/records.h"

#include "abi/sound/audio_zone_file.h"
#include "base/bytes/byte_writer.h"

namespace azbc {
namespace {

void WriteBounds(ByteWriter& out, const Bounds& box) {
    out.Vector(box.mins);
    out.Vector(box.maxs);
}

void WritePortal(ByteWriter& out, const AudioZonePortal& portal) {
    out.U32(portal.targetZone);
    WriteBounds(out, portal.bounds);
    for (float value : {portal.openness, portal.blendDistance, portal.minimumBlend, portal.maximumBlend})
        out.F32(value);
    out.U8(portal.blendCurve);
}

void WriteZone(ByteWriter& out, const ZoneRecord& zone) {
    WriteBounds(out, zone.bounds);
    out.U32(zone.preset);
    for (float gain : {zone.reverbGain, zone.occlusion, zone.directLF, zone.directHF, zone.wetLF, zone.wetHF})
        out.F32(gain);
    out.U32(zone.transitionMs);
    out.I32(zone.priority);
    // The length has one byte, so a valid name has at most 255 characters; 256 would be written as
    // 0 and the reader would lose its place. The portal count has the same kind of limit at 65535.
    out.U8(static_cast<uint8_t>(zone.name.size()));
    out.Text(zone.name);
    out.U8(zone.material);
    out.U8(zone.flags);
    out.U16(static_cast<uint16_t>(zone.portals.size()));
    for (const PortalRecord& portal : zone.portals) WritePortal(out, portal);
}

}  // namespace

std::vector<uint8_t> writeAzb(std::span<const ZoneRecord> zones) {
    ByteWriter out;
    out.U32(kAudioZoneMagic);
    out.U32(kZoneVersionTuning);
    out.U32(static_cast<uint32_t>(zones.size()));
    for (const ZoneRecord& zone : zones) WriteZone(out, zone);
    return out.Take();
}

}  // namespace azbc
