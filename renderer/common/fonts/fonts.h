#pragma once

#include "abi/renderer/font.h"

/// Starts both kinds of text: fonts of glyph pages, and text straight from TrueType faces.
void R_InitFreeType();
void R_ShutdownFonts();

// RefExport describes these.
void RE_RegisterFont(const char* name, int pointSize, FontInfo* font);
void RE_DrawTTFText(int x, int y, const char* text, int face, float size, int maxCharacters, float* rightLimit,
                    bool ignoreColorCodes);
void RE_MeasureTTFText(const char* text, const char* end, int face, float size, int maxCharacters, TextBounds* bounds);
bool RE_GetTTFMetrics(int face, float size, float* ascender, float* descender, float* lineHeight);
ShaderHandle RE_GetTTFStatus(int* atlasWidth, int* atlasHeight);
