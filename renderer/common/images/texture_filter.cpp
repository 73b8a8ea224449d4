/*
 * Turns a GL filter name into a filter for mipmapped textures and keeps the one in force. A name
 * is matched against the table without regard to case, and its filter is then stored and set on
 * the registered images that have mip levels. An unknown name changes nothing but prints a
 * message.
 */
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"

namespace {

using Levels = TextureFilter::Levels;

constexpr struct {
    const char* name;
    TextureFilter filter;
} kFilterModes[] = {
    {"GL_NEAREST", {false, Levels::kNone}},
    {"GL_LINEAR", {true, Levels::kNone}},
    {"GL_NEAREST_MIPMAP_NEAREST", {false, Levels::kNearest}},
    {"GL_LINEAR_MIPMAP_NEAREST", {true, Levels::kNearest}},
    {"GL_NEAREST_MIPMAP_LINEAR", {false, Levels::kBlended}},
    {"GL_LINEAR_MIPMAP_LINEAR", {true, Levels::kBlended}},
};

TextureFilter current = {true, Levels::kNearest};

void Apply(TextureFilter filter) {
    // Only linear filtering with blended levels is refused, so GL_NEAREST_MIPMAP_LINEAR still
    // passes on this hardware.
    if (filter.linear && filter.levels == Levels::kBlended && display.config.hardwareKind == kHardwareNoTrilinear) {
        R_Print("Refusing to set trilinear on a voodoo.\n");
        filter.levels = Levels::kNearest;
    }
    // Stored after the fallback, so R_TextureFilter answers with what was really set.
    current = filter;
    for (Image* image : R_Images()) {
        if (image->flags & kImageMipmapped) Backend_SetTextureFilter(*image, filter);
    }
}

}  // namespace

void R_ApplyTextureFilterMode(const char* mode) {
    for (const auto& row : kFilterModes) {
        if (B_SameTextNoCase(row.name, mode)) return Apply(row.filter);
    }
    R_Print("bad texture filter name '%s'\n", mode);
}

TextureFilter R_TextureFilter() { return current; }
