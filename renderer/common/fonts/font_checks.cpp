/*
 * Checks a TrueType font's tables before they are relied on, finds glyphs whose outlines do not
 * fit their data, and maps characters to glyph numbers. R_CheckTrueTypeTables comes first: it
 * establishes the table sizes that R_FindBrokenOutlines then takes for granted. Outlines are
 * judged by OutlineChecker, which follows composite glyphs by recursion and remembers each
 * verdict. Problems are returned as text that completes a sentence about the font, with null for
 * none.
 */
#include "renderer/common/fonts/font_checks.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "renderer/common/fonts/font_table.h"

namespace {

constexpr uint64_t kDirectoryHeaderSize = 12;
constexpr uint64_t kDirectoryRecordSize = 16;
constexpr uint64_t kTableTagSize = 4;

// The least of each table that is read: up to the location format, the glyph count, the count of metrics.
constexpr uint64_t kHeadSize = 54;
// Offsets such as this one count from the start of their own table, not of the font.
constexpr uint64_t kLocationFormatOffset = 50;
constexpr uint64_t kProfileSize = 6;
constexpr uint64_t kGlyphCountOffset = 4;
constexpr uint64_t kHorizontalHeaderSize = 36;
constexpr uint64_t kLongMetricsCountOffset = 34;
constexpr uint64_t kLongMetricSize = 4;
constexpr uint64_t kShortMetricSize = 2;
constexpr uint64_t kMapHeaderSize = 4;
constexpr uint64_t kMapRecordSize = 8;

/// The outline header: contour count and bounding box.
constexpr uint64_t kOutlineHeaderSize = 10;
enum PointFlags : uint8_t {
    kShortX = 0x02,
    kShortY = 0x04,
    kRepeated = 0x08,
    kSameOrPositiveX = 0x10,
    kSameOrPositiveY = 0x20,
};
enum ComponentFlags : uint16_t {
    kWordArguments = 0x0001,
    kArgumentsAreOffsets = 0x0002,
    kOneScale = 0x0008,
    kMoreComponents = 0x0020,
    kTwoScales = 0x0040,
    kTwoByTwo = 0x0080,
};
/// Deeper nests of composite glyphs than this are refused: the library follows them by recursion.
constexpr int kMaxComponentDepth = 16;
/// A glyph's height: how deep its nest of components goes, 0 for a simple outline; or one of these.
constexpr int kUnchecked = -1;
// Set while the glyph's components are being followed. Meeting it again means that the glyph
// contains itself.
constexpr int kChecking = -2;
// Every special value is negative, so a height of 0 or more is the test for a sound glyph.
constexpr int kBroken = -3;

enum MapFormat : uint16_t { kByteMap = 0, kSegmentMap = 4, kTrimmedMap = 6, kGroupMap = 12, kManyToOneMap = 13 };
constexpr uint64_t kGroupRecordSize = 12;

/// Checks each glyph's outline once; a composite checks its components first.
class OutlineChecker {
public:
    OutlineChecker(ByteSpan font, const FontTableRange& locations, const FontTableRange& outlines, int glyphCount,
                   bool longLocations)
        : font_(font),
          locations_(font, locations.offset),
          outlines_(outlines),
          longLocations_(longLocations),
          heights_(static_cast<size_t>(glyphCount), kUnchecked) {}

    /// `depth` is how many composites lead to the glyph.
    bool Sound(int glyph, int depth = 0);

private:
    uint64_t Location(int glyph) const {
        // Short locations are stored halved: an entry of 150 stands for byte 300 of the outline
        // table. Long ones are plain byte offsets.
        return longLocations_ ? locations_.U32(4 * uint64_t(glyph)) : 2 * uint64_t{locations_.U16(2 * uint64_t(glyph))};
    }
    bool SimpleOutlineFits(const FontTable& outline, uint64_t length, int contours) const;
    /// The composite's height, or kBroken.
    int CompositeHeight(const FontTable& outline, uint64_t length, int depth);

    ByteSpan font_;
    FontTable locations_;
    FontTableRange outlines_;
    bool longLocations_;
    // One entry for each glyph, never resized after construction, so that Sound may hold a
    // reference into it across its recursion.
    std::vector<int> heights_;
};

bool OutlineChecker::Sound(int glyph, int depth) {
    // The library draws a glyph beyond the count as nothing.
    if (glyph >= std::ssize(heights_)) return true;
    int& height = heights_[static_cast<size_t>(glyph)];
    // A known verdict is returned at once, and a glyph still being checked counts as broken. If
    // glyph 5 uses 7 and 7 uses 5, the second visit to 5 fails, which marks 7 broken and then 5.
    if (height != kUnchecked) return height >= 0;
    // Too deep a nest is broken for the glyph that it began at, and for those on the way to here.
    if (depth > kMaxComponentDepth) return false;
    // A glyph that is its own component, at any depth, would be drawn for ever.
    height = kChecking;

    const uint64_t start = Location(glyph);
    const uint64_t end = Location(glyph + 1);
    // Locations must not run backward or past the outline table. Equal ones mean a glyph without
    // an outline, such as a space, which is sound with height 0.
    int found = start <= end && end <= outlines_.length ? 0 : kBroken;
    if (found == 0 && start < end) {
        const FontTable outline(font_, outlines_.offset + start);
        const uint64_t length = end - start;
        const int contours = outline.I16(0);
        if (length < kOutlineHeaderSize) {
            found = kBroken;
        } else if (contours >= 0) {
            found = SimpleOutlineFits(outline, length, contours) ? 0 : kBroken;
        } else {
            found = CompositeHeight(outline, length, depth);
        }
    }
    height = found;
    return height >= 0;
}

// Walks the flags to add up how many bytes the coordinates take, without reading the coordinates
// themselves. The outline fits when flags and coordinates both end within its length.
bool OutlineChecker::SimpleOutlineFits(const FontTable& outline, uint64_t length, int contours) const {
    if (contours == 0) return true;
    const uint64_t endsSize = 2 * uint64_t(contours);
    // The 2 is for the instruction length that follows the contour ends.
    if (kOutlineHeaderSize + endsSize + 2 > length) return false;
    // Each contour is stored as the index of its last point, so the last entry gives the count:
    // ends of 3 and 7 make 8 points.
    const uint64_t points = uint64_t{outline.U16(kOutlineHeaderSize + endsSize - 2)} + 1;
    // Flags begin after the instructions. With 2 contours and 20 bytes of instructions that is 10
    // + 4 + 2 + 20 = 36.
    uint64_t at = kOutlineHeaderSize + endsSize + 2 + outline.U16(kOutlineHeaderSize + endsSize);
    uint64_t coordinates = 0;
    for (uint64_t point = 0; point < points;) {
        if (at >= length) return false;
        const uint8_t flags = outline.U8(at++);
        uint64_t repeats = 0;
        if (flags & kRepeated) {
            if (at >= length) return false;
            repeats = outline.U8(at++);
        }
        // A repeat that runs past the last point is cut there, so it adds no coordinates for
        // points that do not exist.
        const uint64_t count = std::min(repeats + 1, points - point);
        // A short coordinate takes one byte, and its other flag is then only the sign. Otherwise
        // that flag means "same as before" and takes none, and without it the coordinate takes
        // two. Flags 0x1A with 3 repeats cover 4 points of 1 + 2 bytes, so 12 bytes.
        const uint64_t xSize = (flags & kShortX) ? 1 : (flags & kSameOrPositiveX) ? 0 : 2;
        const uint64_t ySize = (flags & kShortY) ? 1 : (flags & kSameOrPositiveY) ? 0 : 2;
        coordinates += count * (xSize + ySize);
        point += count;
    }
    return at + coordinates <= length;
}

// Walks the component records, checking each component through Sound. The height is one more than
// that of the tallest component, and a single bad component breaks the whole glyph.
int OutlineChecker::CompositeHeight(const FontTable& outline, uint64_t length, int depth) {
    uint64_t at = kOutlineHeaderSize;
    int height = 0;
    for (;;) {
        if (at + 4 > length) return kBroken;
        const uint16_t flags = outline.U16(at);
        const int component = outline.U16(at + 2);
        // Components placed by matching points are not drawn by the library, which then loses its place.
        if (!(flags & kArgumentsAreOffsets)) return kBroken;
        // A record is the flags and glyph number, two arguments of one or two bytes each, then 0,
        // 1, 2 or 4 scale values of two bytes. Flags 0x002B give 4 + 4 + 2 = 10 bytes, with
        // another record after it.
        at += 4 + ((flags & kWordArguments) ? 4 : 2);
        at += (flags & kOneScale) ? 2 : (flags & kTwoScales) ? 4 : (flags & kTwoByTwo) ? 8 : 0;
        if (at > length || !Sound(component, depth + 1)) return kBroken;
        // A component beyond the glyph count passes Sound but has no entry to read, so it counts
        // as height 0.
        const int below = component < std::ssize(heights_) ? heights_[static_cast<size_t>(component)] : 0;
        height = std::max(height, below + 1);
        // The depth test in Sound is not enough alone, because a component checked earlier returns
        // without recursing. One remembered at height 16 would make this glyph 17, which is
        // refused here.
        if (height > kMaxComponentDepth) return kBroken;
        if (!(flags & kMoreComponents)) return height;
    }
}

const char* CheckMetrics(ByteSpan font, int glyphCount) {
    const FontTableRange header = R_FindFontTable(font, "hhea");
    const FontTableRange metrics = R_FindFontTable(font, "hmtx");
    if (header.length < kHorizontalHeaderSize) return "its horizontal header is missing or short";
    const uint64_t longCount = FontTable(font, header.offset).U16(kLongMetricsCountOffset);
    const uint64_t glyphs = static_cast<uint64_t>(glyphCount);
    // The first glyphs have full records of 4 bytes, and the rest store only a 2 byte bearing. 100
    // glyphs with 40 full records need 160 + 120 = 280 bytes. A count above the number of glyphs
    // asks for no more than the glyphs use.
    const uint64_t needed = longCount >= glyphs ? kLongMetricSize * glyphs
                                                : kLongMetricSize * longCount + kShortMetricSize * (glyphs - longCount);
    // The glyphs without a full record share the last one's advance, so there has to be at least
    // one.
    if (longCount == 0 || metrics.length < needed) return "its horizontal metrics are missing or short";
    return nullptr;
}

const char* CheckCharacterMaps(ByteSpan font) {
    const FontTableRange maps = R_FindFontTable(font, "cmap");
    if (maps.length < kMapHeaderSize) return "its character map is missing or short";
    const uint64_t count = FontTable(font, maps.offset).U16(2);
    // This covers only the list of maps; the maps it points to are not examined here.
    if (maps.length < kMapHeaderSize + kMapRecordSize * count) return "its character map is cut short";
    return nullptr;
}

// Relies on the size of "maxp" having been checked, as R_CheckTrueTypeTables does before calling
// it.
int GlyphCount(ByteSpan font) { return FontTable(font, R_FindFontTable(font, "maxp").offset).U16(kGlyphCountOffset); }

int LocationFormat(ByteSpan font) {
    return FontTable(font, R_FindFontTable(font, "head").offset).I16(kLocationFormatOffset);
}

const char* CheckLocations(ByteSpan font, int glyphCount) {
    // A font without this outline table has no locations to check.
    if (!R_FindFontTable(font, "glyf")) return nullptr;
    const int format = LocationFormat(font);
    if (format != 0 && format != 1) return "its glyph locations have an unknown format";
    const uint64_t entrySize = format ? 4 : 2;
    // There is one entry more than there are glyphs, because a glyph ends where the next begins.
    // 100 glyphs with short locations need 202 bytes.
    if (R_FindFontTable(font, "loca").length < entrySize * (uint64_t(glyphCount) + 1)) {
        return "its glyph locations are missing or short";
    }
    return nullptr;
}

// Finds the character's segment by binary search over the segment ends, which must therefore
// ascend. Returns 0 when no segment holds it.
int MapSegments(const FontTable& map, char32_t codepoint) {
    // The table stores twice the number of segments.
    const uint64_t segments = map.U16(6) / 2;
    const auto ends = [&](int64_t i) { return map.U16(14 + 2 * uint64_t(i)); };
    // The first segment whose end is not below the character.
    int64_t segment = 0;
    for (int64_t high = static_cast<int64_t>(segments); segment < high;) {
        const int64_t middle = (segment + high) / 2;
        if (ends(middle) < codepoint) {
            segment = middle + 1;
        } else {
            high = middle;
        }
    }
    if (segment >= static_cast<int64_t>(segments)) return 0;
    // Four parallel arrays of 2 byte entries follow each other, with 2 unused bytes after the
    // ends. For 4 segments the ends are at 14, the starts at 24, the deltas at 32 and the range
    // offsets at 40.
    const uint64_t starts = 16 + 2 * segments;
    const uint64_t deltas = starts + 2 * segments;
    const uint64_t rangeOffsets = deltas + 2 * segments;
    const uint64_t i = 2 * uint64_t(segment);
    const uint16_t first = map.U16(starts + i);
    if (codepoint < first) return 0;
    const uint16_t delta = map.U16(deltas + i);
    const uint16_t rangeOffset = map.U16(rangeOffsets + i);
    // The sum wraps at 65536, which is how a delta can lower a number: character 65 with delta
    // 65500 gives 65565 - 65536 = 29.
    if (rangeOffset == 0) return static_cast<uint16_t>(codepoint + delta);
    // A range offset counts from the place where it is stored itself, hence its own position in
    // the sum.
    const uint16_t glyph = map.U16(rangeOffsets + i + rangeOffset + 2 * uint64_t(codepoint - first));
    // A stored 0 means no glyph and must stay 0, so the delta is not added to it.
    return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + delta);
}

// Looks the character up in groups of first character, last character and glyph. With a group of
// 100 to 110 at glyph 40, character 103 gives 43, or 40 when the whole group shares one glyph.
int MapGroups(const FontTable& map, char32_t codepoint, bool oneGlyphEach) {
    const auto group = [](int64_t i) { return 16 + kGroupRecordSize * uint64_t(i); };
    // The answer tells the search which way to go: -1 when the character lies before the group, 1
    // when after, 0 when inside.
    const int64_t found = R_FontSearch(map.U32(12), [&](int64_t i) {
        if (codepoint < map.U32(group(i))) return -1;
        return codepoint > map.U32(group(i) + 4) ? 1 : 0;
    });
    if (found < 0) return 0;
    const uint32_t glyph = map.U32(group(found) + 8);
    // Worked out in 64 bits so that a large glyph number cannot wrap; one that does not fit an int
    // becomes 0 below.
    const uint64_t result = oneGlyphEach ? glyph : uint64_t{glyph} + codepoint - map.U32(group(found));
    return result <= INT32_MAX ? static_cast<int>(result) : 0;
}

}  // namespace

// The first record with the tag decides, even if its range is unusable; a later one of the same
// name is not looked at. A missing table and one that leaves the font both give an empty range.
FontTableRange R_FindFontTable(ByteSpan font, const char (&tag)[5]) {
    const FontTable directory(font, 0);
    const uint64_t count = directory.U16(4);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t record = kDirectoryHeaderSize + kDirectoryRecordSize * i;
        // The count comes from the font and may promise more records than there are. Stopping here
        // also keeps the tag below from being read past the end.
        if (!directory.Inside(record, kDirectoryRecordSize)) break;
        const std::string_view found(reinterpret_cast<const char*>(font.data() + record), kTableTagSize);
        if (found != std::string_view(tag, kTableTagSize)) continue;
        const FontTableRange range = {directory.U32(record + 8), directory.U32(record + 12), true};
        // Table offsets count from the start of the font, as the directory view does.
        const bool sound = range.offset != 0 && directory.Inside(range.offset, range.length);
        return sound ? range : FontTableRange();
    }
    return {};
}

const char* R_CheckTrueTypeTables(ByteSpan font) {
    if (R_FindFontTable(font, "head").length < kHeadSize) return "its font header is missing or short";
    if (R_FindFontTable(font, "maxp").length < kProfileSize) return "its glyph count is missing";
    const int glyphCount = GlyphCount(font);
    // All three checks run before the loop begins, so each has to cope with a font that another
    // one refuses. The first problem in this order is reported.
    for (const char* problem :
         {CheckMetrics(font, glyphCount), CheckCharacterMaps(font), CheckLocations(font, glyphCount)}) {
        if (problem) return problem;
    }
    return nullptr;
}

// The result is indexed by glyph number, and is empty when the font has no "glyf" table. The glyph
// count and the location table are used without the size checks of R_CheckTrueTypeTables.
std::vector<bool> R_FindBrokenOutlines(ByteSpan font) {
    const FontTableRange outlines = R_FindFontTable(font, "glyf");
    if (!outlines) return {};
    const int glyphCount = GlyphCount(font);
    OutlineChecker checker(font, R_FindFontTable(font, "loca"), outlines, glyphCount, LocationFormat(font) == 1);
    std::vector<bool> broken(static_cast<size_t>(glyphCount));
    for (int glyph = 0; glyph < glyphCount; ++glyph) broken[static_cast<size_t>(glyph)] = !checker.Sound(glyph);
    return broken;
}

// The offset counts from the start of the font, not of the "cmap" table. An unmapped character and
// an unknown map format both give 0.
int R_MapCharacter(ByteSpan font, uint32_t mapOffset, char32_t codepoint) {
    const FontTable map(font, mapOffset);
    switch (map.U16(0)) {
        // The length field includes the 6 bytes before the glyph numbers: at length 262, character
        // 255 passes and 256 does not.
        case kByteMap: return codepoint + 6 < map.U16(2) ? map.U8(6 + codepoint) : 0;
        case kSegmentMap: return codepoint <= UINT16_MAX ? MapSegments(map, codepoint) : 0;
        case kTrimmedMap: {
            const char32_t first = map.U16(6);
            // The first comparison keeps the unsigned subtraction from wrapping for characters
            // below the range.
            return codepoint >= first && codepoint - first < map.U16(8) ? map.U16(10 + 2 * uint64_t(codepoint - first))
                                                                        : 0;
        }
        case kGroupMap: return MapGroups(map, codepoint, false);
        case kManyToOneMap: return MapGroups(map, codepoint, true);
        default: return 0;
    }
}
