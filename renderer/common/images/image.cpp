/*
 * Keeps the textures in a fixed list, in order of creation, and in hash chains that run through
 * the images themselves. A lookup by file name searches the chains first, and only a miss reads a
 * file and passes its pixels to R_CreateImage, which links the new image, has the back end make
 * its texture and uploads the pixels. The records are allocated on the hunk, and clearing the
 * table just drops the pointers to them. R_InitImageSystem has to come before other use, because
 * it empties the table that later calls add to.
 */
#include "renderer/common/images/image.h"

#include <algorithm>

#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/builtin_images.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/images/upload.h"
#include "renderer/common/math/color_space.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/world.h"

namespace {

constexpr uint32_t kHashSize = 1024;
constexpr uint32_t kExternalLightmapFlags =
    kImageKeepSize | kImageUncompressed | kImageNoLightScale | kImageMapOverbright | kImageClassLinear;

constexpr struct {
    std::string_view prefix;
    ImageColorClass colorClass;
} kClassesByName[] = {
    {"*dlight", ImageColorClass::kLinear}, {"*identityLight", ImageColorClass::kLinear},
    {"*fog", ImageColorClass::kData},      {"*white", ImageColorClass::kData},
    {"*black", ImageColorClass::kData},
};

FixedVector<Image*, MAX_DRAWIMAGES> images;
std::array<Image*, kHashSize> buckets;

// Returns the head of the chain by reference, so that R_CreateImage can both read the old head and
// replace it.
Image*& BucketOf(std::string_view name) { return buckets[B_PathHash(name, kHashSize)]; }

bool IsExternalLightmap(std::string_view name) {
    // "maps/" is five characters and the map's name has at least one more, so the search starts at
    // index 6: "maps/a/lm_0000" matches, "maps//lm_0000" does not.
    constexpr size_t kFolderAndOneLetter = 6;
    return name.size() > kFolderAndOneLetter && B_HasPrefix(name, "maps/") &&
           B_FindNoCase(name.substr(kFolderAndOneLetter), "/lm_") != std::string_view::npos;
}

// The first match wins: an explicit class flag beats kImageLightmap, and that beats the name. A
// lightmap created with kImageClassColor is thus a colour image, and the prefixes only decide for
// images without any of these flags.
ImageColorClass ColorClassOf(std::string_view name, uint32_t flags) {
    if (flags & kImageClassData) return ImageColorClass::kData;
    if (flags & kImageClassLinear) return ImageColorClass::kLinear;
    if (flags & kImageClassColor) return ImageColorClass::kColor;
    if (flags & kImageLightmap) return ImageColorClass::kLinear;
    for (const auto& row : kClassesByName) {
        if (B_HasPrefix(name, row.prefix)) return row.colorClass;
    }
    return ImageColorClass::kColor;
}

// Names match without regard to case. A mismatch of flags is only reported: the caller gets the
// image as it was first created, not one with the flags it asked for.
Image* FindLoaded(std::string_view name, uint32_t flags) {
    Image* image = BucketOf(name);
    while (image && !B_SameTextNoCase(image->name, name)) image = image->hashNext;
    if (image && image->flags != flags && name != "*white") {
        R_DeveloperPrint("WARNING: reused image %.*s with mixed flags (%i vs %i)\n", ZARN_VIEW_ARGS(name),
                         static_cast<int>(image->flags), static_cast<int>(flags));
    }
    return image;
}

// Releases no textures. R_DestroyAllImages therefore hands the list to the back end before it
// calls this.
void ForgetImages() {
    images.clear();
    buckets = {};
    builtinImages = {};
}

}  // namespace

void R_InitImageSystem() {
    ForgetImages();
    Backend_BeginImages();
    // The tables come before the first images, because R_LightScaleTexels reads them.
    RE_UpdateGammaTables();
    R_MakeBuiltinImages();
}

void R_DestroyAllImages() {
    if (images.empty()) return;
    Backend_DestroyTextures(R_Images());
    ForgetImages();
}

std::span<Image* const> R_Images() { return {images.data(), images.size()}; }

Image* R_CreateImage(const char* name, const char* sourceName, const ByteColor* pixels, int width, int height,
                     uint32_t flags) {
    if (std::string_view(name).size() >= kMaxGamePath) R_Drop("R_CreateImage: \"%s\" is too long", name);
    if (images.full()) R_Drop("R_CreateImage: MAX_DRAWIMAGES hit");
    // Mipmaps and r_picmip are taken away whatever the caller asked for: flags of 0x3 become
    // 0xAB0. This precedes the record and ColorClassOf, so both see the final flags.
    if (IsExternalLightmap(name)) flags = (flags & ~(kImageMipmapped | kImagePicmip)) | kExternalLightmapFlags;

    const BackendTraits traits = Backend_Traits();
    // Takes the old chain head as hashNext and the current list size as index, so the image must
    // not be linked or pushed before this.
    Image& image = R_HunkNew<Image>() = {.name = R_HunkText(name),
                                         .hashNext = BucketOf(name),
                                         .index = static_cast<int>(images.size()),
                                         .width = width,
                                         .height = height,
                                         .flags = flags,
                                         .colorClass = ColorClassOf(name, flags),
                                         .textureUnit = traits.multitexture && (flags & kImageLightmap) ? 1 : 0};
    const bool ownSource = sourceName && !B_SameTextNoCase(sourceName, name);
    // Shares the pointer when there is no separate source; the image list compares the two
    // pointers to tell whether to show a source.
    image.sourceName = ownSource ? R_HunkText(B_FileNamePart(sourceName)) : image.name;
    image.srgbDecode = image.colorClass == ImageColorClass::kColor && traits.decodesSrgbTextures;
    if (flags & kImageRgb) image.format = image.srgbDecode ? TextureFormat::kSrgb8 : TextureFormat::kRgb;
    // The newest image heads its chain. Names are not checked for duplicates here, so a second
    // image of the same name hides the first from lookups, though both stay in the list.
    BucketOf(name) = &image;
    images.push_back(&image);

    Backend_CreateTexture(image);
    R_UploadImageData(pixels, {0, 0, width, height}, image, false);
    return &image;
}

Image* R_FindImageFile(const char* name, uint32_t flags) {
    if (!name) return nullptr;
    if (Image* image = FindLoaded(name, flags)) return image;
    // Finds an image registered without an extension: "a.tga" gives the loaded "a". The reverse
    // does not hold, as a request for "a" does not match an image registered as "a.tga".
    if (Image* image = FindLoaded(B_WithoutExtension(name), flags)) return image;

    char loadedName[kMaxGamePath];
    DecodedImage file = R_ReadImageFile(name, loadedName);
    if (!file) return nullptr;
    // Affects only files read while a world loads; images found in the table above keep their
    // colours. A setting of 2.5 acts as 1.
    if (R_WorldIsLoading() && r_mapGreyScale->value > 0) {
        const float greyness = std::min(r_mapGreyScale->value, 1.0f);
        for (ByteColor& pixel : file.pixels) pixel = R_Desaturate(pixel, greyness);
    }
    return R_CreateImage(name, loadedName, file.pixels.data(), file.width, file.height, flags);
}

int R_FrameTextureTexels() {
    // Summed in 64 bits, since a full table of 2048 by 2048 images comes to 2^33 texels; the
    // result stops at INT32_MAX.
    int64_t texels = 0;
    for (const Image* image : images) {
        if (image->frameUsed == renderer.frameCount) texels += int64_t{image->width} * image->height;
    }
    return static_cast<int>(std::min<int64_t>(texels, INT32_MAX));
}
