#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes/byte_reader.h"

/// Where a table lies in a font file.
struct FontTableRange {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present = false;  ///< As the font library sees it: listed, at an offset other than 0.

    explicit operator bool() const { return present; }
};

/// The first table of that tag, as the directory lists it; none when it is missing or does not lie inside the file.
FontTableRange R_FindFontTable(ByteSpan font, const char (&tag)[5]);

// The font library believes every offset and count inside a font's tables. These walk, with every read checked, what
// it reads of them. PostScript outlines are checked with the library's own readers (TrueTypeFace).

/// What does not lie inside the file of the tables that give metrics, characters and the places of TrueType
/// outlines, or null when all does.
const char* R_CheckTrueTypeTables(ByteSpan font);
/// By glyph, whether its TrueType outline, or that of a component, does not lie inside its place. Empty for a font
/// of PostScript outlines. Once its tables are checked.
std::vector<bool> R_FindBrokenOutlines(ByteSpan font);

/// The glyph of a character through the character map at `mapOffset`, which the library chose; 0 when it has none.
int R_MapCharacter(ByteSpan font, uint32_t mapOffset, char32_t codepoint);
