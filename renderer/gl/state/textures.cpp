/*
 * Creates, fills, filters and deletes the OpenGL textures behind images. Each edit binds the image
 * through the state cache, on whichever unit is selected, and leaves it bound there.
 * Backend_CreateTexture makes the name and sets its parameters but gives it no pixels;
 * Backend_UploadTexture defines its levels one at a time and can replace parts of them afterwards.
 */
#include "renderer/common/backend.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/hooks.h"

namespace {

GLint InternalFormat(TextureFormat format) {
    switch (format) {
        case TextureFormat::kRgb: return GL_RGB;
        case TextureFormat::kRgb5: return GL_RGB5;
        case TextureFormat::kRgb8: return GL_RGB8;
        case TextureFormat::kRgba4: return GL_RGBA4;
        case TextureFormat::kRgba8: return GL_RGBA8;
        case TextureFormat::kSrgb8: return GL_SRGB8;
        case TextureFormat::kSrgb8Alpha8: return GL_SRGB8_ALPHA8;
        case TextureFormat::kS3: return GL_RGB4_S3TC;
        case TextureFormat::kDxt1: return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        // Both end in the unsized GL_RGBA, which leaves the precision to the driver.
        case TextureFormat::kUnchosen:
        case TextureFormat::kRgba: break;
    }
    return GL_RGBA;
}

// `linear` says how texels within a level are mixed and `levels` how the levels are: kBlended
// without `linear` gives GL_NEAREST_MIPMAP_LINEAR.
GLint MinificationFilter(TextureFilter filter) {
    switch (filter.levels) {
        case TextureFilter::Levels::kNearest:
            return filter.linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case TextureFilter::Levels::kBlended: return filter.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        case TextureFilter::Levels::kNone: break;
    }
    return filter.linear ? GL_LINEAR : GL_NEAREST;
}

// The border flag wins when both are set, and neither means repeat.
GLint WrapMode(uint32_t flags) {
    return flags & kImageClampToBorder ? GL_CLAMP_TO_BORDER : flags & kImageClampToEdge ? glCaps.clampMode : GL_REPEAT;
}

/// Unlike GL_Bind, this takes no notice of r_nobind.
void BindForEditing(const Image& image) { GL_BindUnitTexture(GL_CachedState().unit, image.texture); }

}  // namespace

void Backend_BeginImages() { GLX_ResetPostPlanCounters(); }

void Backend_CreateTexture(Image& image) {
    GLX_CountTextureColorSpace(image.colorClass, image.srgbDecode);
    gl.GenTextures(1, &image.texture);
    const bool mipmapped = image.flags & kImageMipmapped;
    // This also binds the new name, which the parameter calls below need. An image without mipmaps
    // must not get a mipmap filter, since OpenGL treats a texture that lacks the levels its filter
    // asks for as incomplete.
    Backend_SetTextureFilter(image, mipmapped ? R_TextureFilter() : TextureFilter{true, TextureFilter::Levels::kNone});
    if (mipmapped && glCaps.anisotropy)
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, glCaps.anisotropy);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(image.flags));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(image.flags));
}

void Backend_UploadTexture(Image& image, int level, const PixelRect& area, const ByteColor* pixels, bool replacePart) {
    BindForEditing(image);
    // Defining a whole level takes only the size from `area`, and null pixels then reserve storage
    // with undefined contents. When replacing a part, null pixels change nothing.
    if (!replacePart) {
        gl.TexImage2D(GL_TEXTURE_2D, level, InternalFormat(image.format), area.width, area.height, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels);
    } else if (pixels) {
        gl.TexSubImage2D(GL_TEXTURE_2D, level, area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
    }
    GL_CheckErrors();
}

void Backend_SetTextureFilter(Image& image, TextureFilter filter) {
    BindForEditing(image);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinificationFilter(filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter.linear ? GL_LINEAR : GL_NEAREST);
}

void Backend_DestroyTextures(std::span<Image* const> images) {
    // Deleting a texture unbinds it from every unit.
    for (const Image* image : images) {
        GL_ForgetTextureName(image->texture);
        gl.DeleteTextures(1, &image->texture);
    }
}
