/*
 * Parses the text of audio zones into records: an optional version header, then zone blocks up to
 * the end of the text. Inside a block, kZoneProperties ties each keyword to a reader that takes
 * values from the lexer and stores them in the ZoneRecord. A zone's box is checked only when its
 * block is complete. Portal targets are resolved after the last zone, so a portal can name a zone
 * that is written further down.
 */
#include "tools/azbc/text/zone_source.h"

#include "tools/azbc/text/portal_block.h"
#include "tools/azbc/text/values.h"

namespace azbc {
namespace {

void ReadPreset(AudioZoneLexer& lexer, ZoneRecord& zone) {
    zone.preset = readNamed(lexer, "environment preset", lookupEnvironmentPreset);
}

template <auto field>
void ReadGain(AudioZoneLexer& lexer, ZoneRecord& zone) {
    zone.*field = readFloatInRange(lexer, 0, kMaxAudioZoneGain);
}

void ReadTransition(AudioZoneLexer& lexer, ZoneRecord& zone) {
    const Token value = readValueToken(lexer, "transition milliseconds");
    const int32_t milliseconds = parseIntegerToken(value);
    // The limit of B_InRange is exclusive, so the 1 is added to let the maximum itself through, as
    // the message promises.
    if (!B_InRange(milliseconds, kMaxZoneTransitionMs + 1)) {
        Fail("transition at line ", value.line, " is outside allowed range 0..", kMaxZoneTransitionMs);
    }
    zone.transitionMs = milliseconds;
}

void ReadPriority(AudioZoneLexer& lexer, ZoneRecord& zone) {
    zone.priority = parseIntegerToken(readValueToken(lexer, "priority"));
}

void ReadMaterial(AudioZoneLexer& lexer, ZoneRecord& zone) {
    zone.material = readNamed(lexer, "material class", lookupMaterialClass);
}

// Flags gather: "flag outdoor" and then "flag water" leave both bits set. This reader cannot clear
// a bit, but ReadSwitch can.
void ReadFlag(AudioZoneLexer& lexer, ZoneRecord& zone) { zone.flags |= readNamed(lexer, "zone flag", lookupZoneFlag); }

template <ZoneFlags flag>
void ReadSwitch(AudioZoneLexer& lexer, ZoneRecord& zone) {
    // A false value clears the bit even if a flag line has set it before, and the other bits stay
    // as they are.
    zone.flags = readBoolean(lexer) ? zone.flags | flag : zone.flags & ~flag;
}

// "lpfbias" names both HF fields and "hpfbias" both LF fields, so they write to the same fields as
// the four single words.
constexpr Property<ZoneRecord> kZoneProperties[] = {
    {{"bounds"}, readBounds},
    {{"mins", "min"}, readMins},
    {{"maxs", "max"}, readMaxs},
    {{"environment", "preset"}, ReadPreset},
    {{"reverbgain", "wetgain"}, ReadGain<&ZoneRecord::reverbGain>},
    {{"occlusion", "occlusionmultiplier"}, ReadGain<&ZoneRecord::occlusion>},
    {{"directlf"}, readFraction<&ZoneRecord::directLF>},
    {{"directhf"}, readFraction<&ZoneRecord::directHF>},
    {{"wetlf"}, readFraction<&ZoneRecord::wetLF>},
    {{"wethf"}, readFraction<&ZoneRecord::wetHF>},
    {{"lpfbias"}, readFraction<&ZoneRecord::directHF, &ZoneRecord::wetHF>},
    {{"hpfbias"}, readFraction<&ZoneRecord::directLF, &ZoneRecord::wetLF>},
    {{"transition", "transitionms"}, ReadTransition},
    {{"priority"}, ReadPriority},
    {{"material", "materialclass"}, ReadMaterial},
    {{"flag", "flags"}, ReadFlag},
    {{"outdoor", "outdoors"}, ReadSwitch<kZoneOutdoor>},
    {{"underwater"}, ReadSwitch<kZoneUnderwater>},
    {{"portal"}, parsePortalBlock},
};

// Moves on only after a match. A refused token stays current, so the caller can try another
// keyword or report that very token.
bool TakeKeyword(AudioZoneLexer& lexer, std::string_view keyword) {
    const Token& token = soundToken(lexer);
    if (token.kind != TokenKind::Word || normalizeKeyword(token.text) != keyword) return false;
    lexer.advance();
    return true;
}

ZoneRecord parseZoneBlock(AudioZoneLexer& lexer) {
    const Token name = readValueToken(lexer, "zone name");
    checkNameLength(name, "zone name");

    ZoneRecord zone;
    zone.name = name.text;
    if (!readBlock(lexer, "zone", kZoneProperties, zone)) Fail("unterminated zone '", zone.name, "'");
    // This comes before the flat test, which would otherwise judge a corner that was never given
    // and report the wrong fault. The corners can be put in order only once both are known.
    if (!zone.hasMins || !zone.hasMaxs) Fail("zone '", zone.name, "' is missing bounds");
    if (AudioZone_IsFlat(zone.bounds)) Fail("zone '", zone.name, "' has zero-volume bounds");
    zone.bounds = AudioZone_OrderBounds(zone.bounds);
    return zone;
}

}  // namespace

std::vector<ZoneRecord> parseAudioZonesText(std::string_view source) {
    AudioZoneLexer lexer(source);
    // A text may start with "zone" at once, but "audiozones" must be followed by 1. With
    // "audiozones 2" the 2 is not consumed, so the error points at it.
    if (TakeKeyword(lexer, "audiozones") && !TakeKeyword(lexer, "1")) {
        failAt(lexer.current(), "unsupported or missing audiozones text version");
    }

    std::vector<ZoneRecord> zones;
    while (lexer.current().kind != TokenKind::End) {
        if (!TakeKeyword(lexer, "zone")) failAt(lexer.current(), "expected 'zone'");
        // Tested before the block is parsed, so exactly kMaxAudioZones zones are accepted and the
        // next one is refused at its start.
        if (zones.size() == kMaxAudioZones) Fail("too many zones; maximum is ", kMaxAudioZones);
        zones.push_back(parseZoneBlock(lexer));
    }
    if (zones.empty()) Fail("no zones were defined");
    resolvePortalTargets(zones);
    return zones;
}

}  // namespace azbc
