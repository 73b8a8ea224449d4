#pragma once

#include "tests/support/renderer/test_backend.h"

/// A registered renderer with its real images, shaders, skins and models.
class AssetRig : public TestBackendEngine {
public:
    AssetRig();
    ~AssetRig();

    /// Starts afresh from the files and cvars as they are now, as a new level does.
    void Restart();
    /// A TGA file of one colour.
    void AddImage(const std::string& path, int width = 4, int height = 4, ByteColor color = kByteColorWhite);
};

/// The bytes of a TrueType font that the system has.
const std::string& TestFontFile();
/// The bytes of an OpenType font with PostScript outlines and kerning by glyph positioning, that the system has.
const std::string& TestCffFontFile();
