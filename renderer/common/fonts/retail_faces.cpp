/*
 * Loads the TrueType faces for text, and finds the glyph that stands for a character in one of
 * them. R_InitRetailFonts builds a whole RetailFaces aside and publishes it only when the atlas
 * has a page and at least one face has loaded, so R_RetailFaces gives either a usable set or null.
 * Text code first turns a slot into a filled one with R_RetailFaceForSlot, then asks
 * R_RetailGetGlyph, which reads the atlas first and adds to it on a miss.
 */
#include "renderer/common/fonts/retail_faces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/scope_exit.h"
#include "base/text/format.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/fonts/font_files.h"

namespace {

/// By RetailFaceSlot.
constexpr const char* kFaceFiles[] = {kNormalFontFile, kSansFontFile, kMonoFontFile, kFallbackFontFile};
constexpr RetailFaceSlot kFallbackSlots[] = {kFaceSans, kFaceSansFallback, kFaceSystemFallback};

constexpr const char* kSystemFontFiles[] = {"ARIALUNI.TTF", "segoeui.ttf", "l_10646.ttf"};
constexpr long kMaxSystemFontSize = 32 << 20;

std::unique_ptr<RetailFaces> faces;

std::unique_ptr<TrueTypeFace> R_RetailLoadFace(const char* path) {
    const AssetFile file(path);
    if (file.Size() == 0) {
        R_Warn("BL fonts: unable to read %s\n", path);
        return nullptr;
    }
    auto face = TrueTypeFace::Open({file.Bytes().begin(), file.Bytes().end()});
    if (!face) R_Warn("BL fonts: invalid face %s\n", path);
    return face;
}

std::vector<uint8_t> ReadSystemFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return {};
    const ScopeExit close([file] { std::fclose(file); });
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    // A failed ftell gives -1, so this turns away errors as well as empty and oversized files.
    if (size <= 0 || size > kMaxSystemFontSize) return {};
    std::rewind(file);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return {};
    return bytes;
}

std::unique_ptr<TrueTypeFace> LoadSystemFace() {
    const char* windowsFolder = std::getenv("WINDIR");
    if (!windowsFolder) return nullptr;
    for (const char* name : kSystemFontFiles) {
        char path[FILENAME_MAX];
        B_Format(path, "%s\\Fonts\\%s", windowsFolder, name);
        // A file that could not be read arrives here as an empty vector. A null face moves the
        // search on to the next name.
        if (auto face = TrueTypeFace::Open(ReadSystemFile(path))) {
            R_Print("BL fonts: using Windows fallback %s\n", path);
            return face;
        }
    }
    return nullptr;
}

}  // namespace

// Gives kFaceSlotCount when no slot is filled, which R_InitRetailFonts takes as a failure to load.
int RetailFaces::R_RetailFaceForSlot(int slot) const {
    if (B_InRange(slot, kFaceSlotCount) && slots[slot]) return slot;
    return static_cast<int>(std::ranges::find_if(slots, [](const auto& face) { return face != nullptr; }) -
                            slots.begin());
}

// The key's slot must hold a face, since it is dereferenced unchecked; R_RetailFaceForSlot
// provides such a slot.
const AtlasGlyph* RetailFaces::R_RetailGetGlyph(const GlyphKey& key) {
    if (const AtlasGlyph* glyph = atlas.Find(key)) return glyph;
    const TrueTypeFace& own = *slots[key.faceSlot];
    if (own.GlyphFor(key.codepoint) != 0) return atlas.Add(key, own);

    const auto keyIn = [&](int slot) { return GlyphKey{slot, key.codepoint, key.sizeInTenths}; };
    // A fallback glyph already in the atlas wins over an earlier fallback face that would have to
    // add one. Index 0 is the font's glyph for a missing character, so it does not count as a
    // find.
    for (const int slot : kFallbackSlots) {
        if (const AtlasGlyph* glyph = atlas.Find(keyIn(slot)); glyph && glyph->index != 0) return glyph;
    }
    for (const int slot : kFallbackSlots) {
        if (slots[slot] && slots[slot]->GlyphFor(key.codepoint) != 0) return atlas.Add(keyIn(slot), *slots[slot]);
    }
    // No face has the character, so the own face's missing-character glyph is stored under the
    // key, and the next call finds it at once.
    return atlas.Add(key, own);
}

void R_InitRetailFonts() {
    // The old set goes first, so a failure below leaves no faces rather than stale ones.
    faces.reset();
    auto loaded = std::make_unique<RetailFaces>();
    if (!loaded->atlas.PageShader()) return R_Warn("BL fonts: unable to create retail FontStash context\n");
    std::ranges::transform(kFaceFiles, loaded->slots.begin(), R_RetailLoadFace);
    loaded->slots[kFaceSystemFallback] = LoadSystemFace();
    if (loaded->R_RetailFaceForSlot(kFaceNormal) == kFaceSlotCount) return;
    faces = std::move(loaded);
    R_Print("BL fonts: retail FontStash/STB host text enabled\n");
}

// Pointers from R_RetailFaces, and glyphs got through them, are dead after this.
void R_ShutdownRetailFonts() { faces.reset(); }

RetailFaces* R_RetailFaces() { return faces.get(); }
