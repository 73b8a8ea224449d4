#pragma once

#include <array>

#include "abi/renderer/font.h"
#include "renderer/common/fonts/glyph_atlas.h"
#include "renderer/common/fonts/text_runs.h"

/// The faces that text is drawn in straight from TrueType files.
struct RetailFaces {
    std::array<std::unique_ptr<TrueTypeFace>, kFaceSlotCount> slots;  ///< At least one is filled.
    GlyphAtlas atlas;
    TextRunCache runs;

    /// The slot itself when it has a face, or else the first that has.
    int R_RetailFaceForSlot(int slot) const;
    /// From a fallback face when the slot's own lacks the character.
    const AtlasGlyph* R_RetailGetGlyph(const GlyphKey& key);
};

void R_InitRetailFonts();
void R_ShutdownRetailFonts();
/// Null while there is no face to draw in.
RetailFaces* R_RetailFaces();
