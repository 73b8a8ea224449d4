/*
 * Finds and decodes image files by extension, trying other formats when the named one gives no
 * picture. R_ReadImageFile picks loaders from one table, and a loader can pass its decoder to
 * R_DecodeImageFile, which turns a thrown refusal into a warning and an empty image. An empty
 * DecodedImage is the one sign of failure that travels upwards, and it makes the search go on to
 * the next format.
 */
#include "renderer/common/images/image_file.h"

#include <algorithm>

#include "abi/common/limits.h"
#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"

namespace {

struct ImageLoader {
    const char* extension;
    DecodedImage (*load)(const char* path);
};

// The order is the order of the search, so a png is preferred to a tga of the same stem. The two
// JPEG spellings need a row each because the extension also forms the path to try.
constexpr ImageLoader kImageLoaders[] = {
    {"png", ReadPNGImage},   {"tga", LoadTGA}, {"jpg", R_LoadJpegImage}, {"jpeg", R_LoadJpegImage},
    {"pcx", R_LoadPCXImage}, {"bmp", LoadBMP}, {"wal", R_LoadWAL},
};

/// Below this much opacity in all, an image's alpha says nothing about which of its pixels matter.
constexpr double kLeastTotalOpacity = 0.001;

const ImageLoader* LoaderForName(std::string_view name) {
    for (const ImageLoader& loader : kImageLoaders) {
        if (B_SameTextNoCase(B_ExtensionOf(name), loader.extension)) return &loader;
    }
    return nullptr;
}

}  // namespace

void R_RefuseImage(const char* format, ...) {
    char reason[kMaxPrintChars];
    ZARN_FORMAT_INTO(reason, format);
    // Unwinds the decoder, so its locals are released, up to the catch in R_DecodeImageFile. A
    // decoder run outside that function needs a catch of its own.
    throw ImageRefusal{reason};
}

DecodedImage R_DecodeImageFile(const char* path, ImageDecoder decode) {
    // Has to outlive the decode call, which works on the file's bytes.
    const AssetFile file(path);
    if (!file) return {};
    try {
        return decode(file.Bytes(), path);
    } catch (const ImageRefusal& refusal) {
        // Some of the readers' texts name the file, and some do not.
        if (refusal.reason.find(path) != std::string::npos) {
            R_Warn("WARNING: %s\n", refusal.reason.c_str());
        } else {
            R_Warn("WARNING: %s (%s)\n", refusal.reason.c_str(), path);
        }
        return {};
    }
}

DecodedImage R_LoadJpegImage(const char* path) {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    services.LoadJPG(path, &pixels, &width, &height);
    if (!pixels) return {};
    // Set up before the image is allocated, so the engine's buffer is freed even if that
    // allocation throws.
    const ScopeExit release([pixels] { services.Z_Free(pixels); });
    DecodedImage image(width, height);
    // The count is width times height in texels, so the buffer must hold four bytes for each.
    std::copy_n(reinterpret_cast<const ByteColor*>(pixels), image.pixels.size(), image.pixels.begin());
    return image;
}

// For "a.tga" the tries are a.tga, a.png, a.jpg, a.jpeg and so on, without a second tga. An
// extension that no loader claims stays in the stem, so "a.foo" leads to "a.foo.png". On success
// loadedName holds the path that loaded, on failure the stem.
DecodedImage R_ReadImageFile(const char* name, std::span<char> loadedName) {
    char stem[kMaxGamePath];
    B_strncpyz(stem, name);
    const ImageLoader* ownLoader = LoaderForName(stem);
    if (ownLoader) {
        B_strncpyz(loadedName, stem);
        if (DecodedImage image = ownLoader->load(stem)) return image;
        B_CopyStripExtension(stem, stem);
    }
    for (const ImageLoader& loader : kImageLoaders) {
        if (&loader == ownLoader) continue;
        char path[2 * kMaxGamePath];
        B_Format(path, "%s.%s", stem, loader.extension);
        B_strncpyz(loadedName, path);
        if (DecodedImage image = loader.load(path)) return image;
    }
    B_strncpyz(loadedName, stem);
    return {};
}

// Weights each pixel by its alpha, so that hidden colours don't tint the result: an opaque red
// pixel beside a fully transparent white one averages to pure red. On failure the colour is black.
bool R_AverageImageColor(const char* name, Vec3& color) {
    color = kVecZero;
    if (!name || !*name) return false;
    char loadedName[kMaxGamePath];
    const DecodedImage image = R_ReadImageFile(name, loadedName);
    if (!image) return false;

    double plain[3] = {};
    double weighted[3] = {};
    double totalOpacity = 0;
    for (const ByteColor pixel : image.pixels) {
        const double opacity = pixel.a / 255.0;
        totalOpacity += opacity;
        for (size_t channel = 0; channel < 3; ++channel) {
            plain[channel] += pixel[channel];
            weighted[channel] += pixel[channel] * opacity;
        }
    }
    for (size_t channel = 0; channel < 3; ++channel) {
        // One pixel of alpha 1 already adds about 0.004 and passes the limit, so the plain mean
        // serves images whose alpha is zero throughout, where the weighted one would divide by
        // zero.
        const double mean = totalOpacity > kLeastTotalOpacity
                                ? weighted[channel] / totalOpacity
                                : plain[channel] / static_cast<double>(image.pixels.size());
        color[channel] = B_ClampFloat(0, 1, static_cast<float>(mean / UINT8_MAX));
    }
    return true;
}
