#pragma once

#include "abi/renderer/font.h"
#include "renderer/common/fonts/font_names.h"

void R_StartGlyphRasterizer();
void R_StopGlyphRasterizer();

/// Draws the first 256 characters of a TrueType font onto pages, and fills the glyphs. False after a warning.
bool R_RasterizeFont(const FontNames& names, int pointSize, FontInfo& font);
