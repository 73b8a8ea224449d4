/*
 * Prints the table of images with estimated texture sizes, each scaled to a readable unit, and
 * adds up the unscaled bytes for a total in kilobytes.
 */
#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"

namespace {

constexpr int64_t kUnitStep = 1024;
constexpr const char* kUnits[] = {"b ", "kb", "Mb", "Gb"};

struct FormatSummary {
    const char* label;
    int bitsPerTexel;  ///< An estimate.
};

FormatSummary Summarize(TextureFormat format) {
    using enum TextureFormat;
    switch (format) {
        case kRgba:
        case kRgba4:
        case kRgba8: return {"RGBA ", 32};
        case kRgb:
        case kRgb5:
        case kRgb8: return {"RGB  ", 24};
        case kS3: return {"S3TC ", 4};
        case kDxt1: return {"DXT1 ", 4};
        default: return {"???? ", 8};
    }
}

// Rounds up, so 1025 bytes count as 2 kb and a small image never shows as 0.
int64_t InNextUnit(int64_t size) { return (size + kUnitStep - 1) / kUnitStep; }

/// Returns the image's size in bytes.
int64_t PrintImage(const Image& image) {
    const FormatSummary format = Summarize(image.format);
    int64_t bytes = int64_t{image.uploadWidth} * image.uploadHeight * format.bitsPerTexel / 8;
    // A flat allowance of half for the smaller levels: 256 by 256 at 32 bits is 262144 bytes,
    // counted as 393216.
    if (image.flags & kImageMipmapped) bytes += bytes / 2;

    int64_t shown = bytes;
    size_t unit = 0;
    // Moves on only from two whole units, which keeps precision in small sizes: 2047 stays in
    // bytes, 2048 becomes 2 kb and 393216 becomes 384 kb. The check on unit keeps the index inside
    // kUnits.
    for (; shown >= 2 * kUnitStep && unit + 1 < std::size(kUnits); ++unit) shown = InNextUnit(shown);

    // Compares pointers, not text: R_CreateImage stores the same pointer in both when the source
    // adds nothing.
    const bool renamed = image.sourceName != image.name;
    R_Print(" %3i %5i %5i %s %4i%s %s\n", image.index, image.uploadWidth, image.uploadHeight, format.label,
            static_cast<int>(shown), kUnits[unit],
            renamed ? B_FormatTemp("%s => ^3%s", image.name, image.sourceName) : image.name);
    return bytes;
}

}  // namespace

void R_ListImages() {
    R_Print("\n -n- --w-- --h-- type  -size- --name-------\n");
    int64_t total = 0;
    for (const Image* image : R_Images()) total += PrintImage(*image);
    R_Print(" -----------------------\n");
    R_Print(" approx %i kbytes\n", static_cast<int>(InNextUnit(total)));
    R_Print(" %i total images\n\n", static_cast<int>(R_Images().size()));
}
