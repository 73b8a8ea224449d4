/*
 * Reads portal blocks into a zone and later ties each portal to the zone it leads to. While
 * parsing, a target is kept either as an index or as a name, because the named zone may not have
 * been read yet. Once all zones are known, resolvePortalTargets replaces names by indexes and
 * checks the plain ones. Mistakes end the command with a message.
 */
#include "tools/azbc/text/portal_block.h"

#include "tools/azbc/text/values.h"

namespace azbc {
namespace {

void SetTargetIndex(const Token& value, PortalRecord& portal) {
    constexpr int32_t kLastZone = kMaxAudioZones - 1;
    const std::optional<int32_t> index = parseIntegerInRange(value.text, 0, kLastZone);
    if (!index) Fail("portal targetZone at line ", value.line, " is outside allowed range 0..", kLastZone);
    portal.targetZone = *index;
    // A name from an earlier target must go, as resolvePortalTargets prefers a name to an index.
    portal.targetName.clear();
    portal.hasTarget = true;
}

/// A bare number is an index; anything else is a name.
void readPortalTarget(AudioZoneLexer& lexer, PortalRecord& portal) {
    const Token value = readValueToken(lexer, "portal target");
    // The kind matters: a bare 3 is an index, but a quoted "3" is the name of a zone. A bare
    // integer out of range fails instead of becoming a name.
    if (value.kind == TokenKind::Word && parseIntegerText(value.text)) return SetTargetIndex(value, portal);
    checkNameLength(value, "portal target name");
    portal.targetName = value.text;
    portal.hasTarget = true;
}

void ReadTargetIndex(AudioZoneLexer& lexer, PortalRecord& portal) {
    // Here a quoted number is an index too, as only the text is looked at.
    SetTargetIndex(readValueToken(lexer, "portal target index"), portal);
}

void ReadBlendDistance(AudioZoneLexer& lexer, PortalRecord& portal) {
    portal.blendDistance = readFloatInRange(lexer, kMinPortalBlendDistance, kMaxPortalBlendDistance);
}

void ReadCurve(AudioZoneLexer& lexer, PortalRecord& portal) {
    portal.blendCurve = readNamed(lexer, "portal blend curve", lookupBlendCurve);
}

// Keywords are compared with the normalized word, so they must be written in that form. A property
// given twice is not refused; the later value replaces the earlier.
constexpr Property<PortalRecord> kPortalProperties[] = {
    {{"target", "zone"}, readPortalTarget},
    {{"targetzone", "targetindex"}, ReadTargetIndex},
    {{"bounds"}, readBounds},
    {{"mins", "min"}, readMins},
    {{"maxs", "max"}, readMaxs},
    {{"openness", "open", "blend"}, readFraction<&PortalRecord::openness>},
    {{"blenddistance", "blend-distance", "distance", "radius", "blendradius", "blend-radius"}, ReadBlendDistance},
    {{"minimumblend", "minimum-blend", "minblend", "min-blend"}, readFraction<&PortalRecord::minimumBlend>},
    {{"maximumblend", "maximum-blend", "maxblend", "max-blend"}, readFraction<&PortalRecord::maximumBlend>},
    {{"blendcurve", "blend-curve", "curve"}, ReadCurve},
};

uint32_t FindNamedTarget(std::span<const ZoneRecord> zones, const ZoneRecord& owner, const std::string& name) {
    // Counted before the search, so that a shared name fails instead of silently leading to the
    // first zone. Names that no portal uses may repeat.
    const auto matches = std::ranges::count(zones, name, &ZoneRecord::name);
    if (matches == 0) Fail("portal in zone '", owner.name, "' targets unknown zone '", name, "'");
    if (matches > 1) {
        Fail("portal target '", name, "' in zone '", owner.name,
             "' is ambiguous; zone names used by portals must be unique");
    }
    return static_cast<uint32_t>(std::ranges::find(zones, name, &ZoneRecord::name) - zones.begin());
}

}  // namespace

void parsePortalBlock(AudioZoneLexer& lexer, ZoneRecord& zone) {
    if (zone.portals.size() == kMaxAudioZonePortals) {
        Fail("zone '", zone.name, "' has too many portals; maximum is ", kMaxAudioZonePortals);
    }
    PortalRecord portal;
    // The target may stand before the brace or inside the block; if both are given, the one inside
    // wins.
    if (isValue(lexer.current())) readPortalTarget(lexer, portal);
    if (!readBlock(lexer, "portal", kPortalProperties, portal)) Fail("unterminated portal in zone '", zone.name, "'");

    if (!portal.hasTarget) Fail("portal in zone '", zone.name, "' is missing target");
    if (!portal.hasMins || !portal.hasMaxs) Fail("portal in zone '", zone.name, "' is missing bounds");
    // Checked after the block, since the two may come in either order and one may be left at its
    // default.
    if (portal.minimumBlend > portal.maximumBlend) {
        Fail("portal in zone '", zone.name, "' has minimumBlend greater than maximumBlend");
    }
    // The corners may come from separate properties, so they can be put in order only now.
    portal.bounds = AudioZone_OrderBounds(portal.bounds);
    zone.portals.push_back(std::move(portal));
}

void resolvePortalTargets(std::span<ZoneRecord> zones) {
    for (ZoneRecord& zone : zones) {
        for (PortalRecord& portal : zone.portals) {
            // With 3 zones, an index of 2 passes and 3 fails; a name needs no such check, as its
            // index comes from a search of the same zones.
            if (!portal.targetName.empty()) {
                portal.targetZone = FindNamedTarget(zones, zone, portal.targetName);
            } else if (portal.targetZone >= zones.size()) {
                Fail("portal in zone '", zone.name, "' targets zone index ", portal.targetZone, ", but only ",
                     zones.size(), " zones are defined");
            }
        }
    }
}

}  // namespace azbc
