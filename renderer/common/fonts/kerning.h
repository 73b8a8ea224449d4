#pragma once

#include "base/bytes/byte_reader.h"

/// Where a font keeps its kerning. An offset of 0 is a table the font does not have.
struct KerningTables {
    uint32_t positioning;  ///< The OpenType glyph positioning table, which wins when present.
    uint32_t pairs;        ///< The older table of kerned pairs.
};

/// How far the right glyph moves toward the left one, in the font's units. Every read is checked against the file,
/// since the tables' own offsets and counts come from it: a damaged table gives 0 and never a read outside the file.
int R_KerningUnits(ByteSpan font, const KerningTables& tables, int leftGlyph, int rightGlyph);
