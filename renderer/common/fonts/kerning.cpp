/*
 * Finds how far a pair of glyphs is kerned by searching the font's own binary tables on each call,
 * keeping nothing between calls. R_KerningUnits picks one of two tables. In the newer one,
 * CoverageIndex finds a subtable that knows the left glyph, and PairByGlyph or PairByClass reads
 * the adjustment from it. In the older one, a single search over the pairs does the whole job. A
 * pair that is not found, or a layout that is not handled, gives 0.
 */
#include "renderer/common/fonts/kerning.h"

#include "renderer/common/fonts/font_table.h"

namespace {

/// The one value record that kerning reads: an advance of the first glyph, and nothing for the second.
constexpr uint16_t kAdvanceOnly = 0x0004;
constexpr uint16_t kPairAdjustment = 2;
constexpr uint16_t kPairsByGlyph = 1;
constexpr uint16_t kPairsByClass = 2;
constexpr uint16_t kGlyphList = 1;
constexpr uint16_t kGlyphRanges = 2;
constexpr uint16_t kHorizontalPairs = 1;
/// A glyph pair of the older table: the two glyphs, and the kerning.
constexpr uint32_t kPairRecordSize = 6;
/// The second glyph and its advance.
constexpr uint32_t kPairValueSize = 4;
constexpr uint32_t kRangeRecordSize = 6;

/// The glyph's place in the coverage table, or -1.
int64_t CoverageIndex(const FontTable& coverage, int glyph) {
    const uint16_t count = coverage.U16(2);
    switch (coverage.U16(0)) {
        case kGlyphList:
            return R_FontSearch(count, [&](int64_t i) { return R_FontOrder(glyph, coverage.U16(4 + 2 * i)); });
        case kGlyphRanges: {
            const auto record = [&](int64_t i) { return 4 + kRangeRecordSize * i; };
            const int64_t range = R_FontSearch(count, [&](int64_t i) {
                if (glyph < coverage.U16(record(i))) return -1;
                return glyph > coverage.U16(record(i) + 2) ? 1 : 0;
            });
            if (range < 0) return -1;
            // A range stores the place of its first glyph, and the rest count on from there: if
            // glyphs 10 to 20 start at place 5, glyph 12 gives 5 + 12 - 10 = 7.
            return coverage.U16(record(range) + 4) + glyph - coverage.U16(record(range));
        }
        default: return -1;
    }
}

/// Glyphs that no class names are in class 0; -1 for a table of an unknown kind.
int ClassOf(const FontTable& classes, int glyph) {
    switch (classes.U16(0)) {
        case kGlyphList: {
            // With a first glyph of 36 and a count of 3, glyph 38 reads its class at byte 6 + 2 *
            // 2 = 10, and glyph 39 falls in class 0.
            const int first = classes.U16(2);
            const int count = classes.U16(4);
            return glyph >= first && glyph < first + count ? classes.U16(6 + 2 * (glyph - first)) : 0;
        }
        case kGlyphRanges: {
            const auto record = [](int64_t i) { return 4 + kRangeRecordSize * i; };
            const int64_t range = R_FontSearch(classes.U16(2), [&](int64_t i) {
                if (glyph < classes.U16(record(i))) return -1;
                return glyph > classes.U16(record(i) + 2) ? 1 : 0;
            });
            return range < 0 ? 0 : classes.U16(record(range) + 4);
        }
        default: return -1;
    }
}

int PairByGlyph(const FontTable& table, int64_t coverageIndex, int rightGlyph) {
    // The coverage table and this count are separate numbers in the file, so the index is checked
    // before it picks a pair set.
    if (coverageIndex >= table.U16(8)) return 0;
    const FontTable pairs = table.Child(10 + 2 * coverageIndex);
    const int64_t found = R_FontSearch(
        pairs.U16(0), [&](int64_t i) { return R_FontOrder(rightGlyph, pairs.U16(2 + kPairValueSize * i)); });
    // The value follows the two bytes of the second glyph. Records are 4 bytes long only because
    // PositioningKerning admits no value format but kAdvanceOnly.
    return found < 0 ? 0 : pairs.I16(2 + kPairValueSize * found + 2);
}

int PairByClass(const FontTable& table, int leftGlyph, int rightGlyph) {
    const int leftClass = ClassOf(table.Child(8), leftGlyph);
    const int rightClass = ClassOf(table.Child(10), rightGlyph);
    const int leftClasses = table.U16(12);
    const int rightClasses = table.U16(14);
    // Turns away the -1 of an unknown class table, and a class beyond the matrix, which would land
    // on another pair's cell.
    if (leftClass < 0 || leftClass >= leftClasses || rightClass < 0 || rightClass >= rightClasses) return 0;
    // The matrix has a row for each left class: with 5 right classes, left class 2 and right class
    // 3 pick cell 2 * 5 + 3 = 13, at byte 42. The product of two 16-bit numbers can overflow an
    // int, hence the 64 bits.
    return table.I16(16 + 2 * (int64_t{leftClass} * rightClasses + rightClass));
}

/// The first pair adjustment whose coverage holds the left glyph decides, as a shaper without features would.
int PositioningKerning(const FontTable& positioning, int leftGlyph, int rightGlyph) {
    constexpr uint16_t kMajorVersion = 1;
    if (positioning.U16(0) != kMajorVersion || positioning.U16(2) != 0) return 0;
    const FontTable lookups = positioning.Child(8);
    for (int64_t i = 0, count = lookups.U16(0); i < count; ++i) {
        const FontTable lookup = lookups.Child(2 + 2 * i);
        if (lookup.U16(0) != kPairAdjustment) continue;
        for (int64_t j = 0, subtables = lookup.U16(4); j < subtables; ++j) {
            const FontTable table = lookup.Child(6 + 2 * j);
            const int64_t coverageIndex = CoverageIndex(table.Child(2), leftGlyph);
            // A later subtable, or a later lookup, may still cover the glyph.
            if (coverageIndex < 0) continue;
            if (table.U16(4) != kAdvanceOnly || table.U16(6) != 0) return 0;
            switch (table.U16(0)) {
                case kPairsByGlyph: return PairByGlyph(table, coverageIndex, rightGlyph);
                case kPairsByClass: return PairByClass(table, leftGlyph, rightGlyph);
                default: return 0;
            }
        }
    }
    return 0;
}

/// Only the first subtable is read, and only when it holds horizontal pairs.
int PairTableKerning(const FontTable& pairs, int leftGlyph, int rightGlyph) {
    if (pairs.U16(2) < 1 || pairs.U16(8) != kHorizontalPairs) return 0;
    // Both glyphs in one number sort by the left glyph and then the right, as the records do:
    // glyphs 36 and 57 make 0x00240039.
    const uint32_t needle = static_cast<uint32_t>(leftGlyph) << 16 | static_cast<uint32_t>(rightGlyph);
    const int64_t found = R_FontSearch(pairs.U16(10), [&](int64_t i) {
        const uint32_t straw = pairs.U32(18 + kPairRecordSize * i);
        return needle < straw ? -1 : needle > straw ? 1 : 0;
    });
    return found < 0 ? 0 : pairs.I16(22 + kPairRecordSize * found);
}

}  // namespace

int R_KerningUnits(ByteSpan font, const KerningTables& tables, int leftGlyph, int rightGlyph) {
    // There is no falling through: a pair that the positioning table does not kern gives 0, even
    // when the font has the older table too.
    if (tables.positioning) return PositioningKerning({font, tables.positioning}, leftGlyph, rightGlyph);
    if (tables.pairs) return PairTableKerning({font, tables.pairs}, leftGlyph, rightGlyph);
    return 0;
}
