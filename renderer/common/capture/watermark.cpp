/*
 * Loads the watermark image and blends it into a captured picture. The position is found in two
 * steps with the same placing function: first a four-by-three area within the picture, then the
 * mark within that area. Placement counts rows from the top while the picture stores them from the
 * bottom, so the row is flipped at the moment of blending. The image is loaded anew for each call.
 */
#include "renderer/common/capture/watermark.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "renderer/common/capture/picture.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/settings/cvars.h"

namespace {

struct Loader {
    const char* extension;
    DecodedImage (*load)(const char* path);
};

// The order decides which file wins for a name without an extension.
constexpr Loader kLoaders[] = {
    {"png", ReadPNGImage}, {"tga", LoadTGA}, {"jpg", R_LoadJpegImage}, {"jpeg", R_LoadJpegImage}, {"bmp", LoadBMP},
};

enum Side { kStart, kMiddle, kEnd };

struct Alignment {
    const char* name;
    Side across, down;
};

constexpr Alignment kCenter = {"center", kMiddle, kMiddle};
constexpr Alignment kBottomRight = {"bottom-right", kEnd, kEnd};
constexpr Alignment kAlignments[] = {
    {"top-left", kStart, kStart},
    {"top", kMiddle, kStart},
    {"top-right", kEnd, kStart},
    {"left", kStart, kMiddle},
    kCenter,
    {"right", kEnd, kMiddle},
    {"bottom-left", kStart, kEnd},
    {"bottom", kMiddle, kEnd},
    kBottomRight,
};

// "logo" tries logo.png, then logo.tga and so on until one loads. "logo.tga" tries only that file,
// and an extension that is not in the table loads nothing.
DecodedImage R_LoadWatermarkImage(const char* name) {
    const std::string_view extension = B_ExtensionOf(name);
    for (const Loader& loader : kLoaders) {
        if (B_SameTextNoCase(extension, loader.extension)) return loader.load(name);
        if (!extension.empty()) continue;
        char path[kMaxCvarText];
        B_Format(path, "%s.%s", name, loader.extension);
        if (DecodedImage image = loader.load(path)) return image;
    }
    return {};
}

Alignment R_ParseAlignment(const CvarRecord& cvar, const Alignment& usual) {
    for (const Alignment& alignment : kAlignments) {
        if (B_SameTextNoCase(cvar.text, alignment.name)) return alignment;
    }
    return usual;
}

/// Rows count from the top.
PixelRect R_PlaceWatermark(const Alignment& alignment, const PixelRect& area, int width, int height, int margin) {
    // `room` is what the mark leaves free. With 540 free and a margin of 16 the start is at 16 and
    // the end at 524. With 20 free the margin does not fit on both sides, so the mark is centered
    // at 10. A mark larger than the area has negative room and sticks out on both sides.
    const auto place = [margin](Side side, int room) {
        if (side == kMiddle || room - margin < margin) return room / 2;
        return side == kStart ? margin : room - margin;
    };
    return {area.x + place(alignment.across, area.width - width), area.y + place(alignment.down, area.height - height),
            width, height};
}

/// The largest part of the picture that is four by three, which every crop of it keeps.
PixelRect SafeArea(const Picture& picture) {
    // At 1920 by 1080, 1440 exceeds 1080, so the area is 1440 by 1080 and, if centered, starts at
    // x 240. At 800 by 1000 it is 800 by 600, starting at y 200.
    const bool wide = picture.width * 3 / 4 > picture.height;
    return R_PlaceWatermark(R_ParseAlignment(*r_screenshotWatermarkScreenAlignment, kCenter),
                            {0, 0, picture.width, picture.height}, wide ? picture.height * 4 / 3 : picture.width,
                            wide ? picture.height : picture.width * 3 / 4, 0);
}

}  // namespace

void R_StampScreenshotWatermark(Picture& picture) {
    const char* name = r_screenshotWatermark->text;
    if (!*name) return;
    const DecodedImage mark = R_LoadWatermarkImage(name);
    if (!mark) return R_Warn("WARNING: could not load screenshot watermark '%s'\n", name);

    const int margin = std::clamp(r_screenshotWatermarkMargin->integer, 0, std::max(picture.width, picture.height));
    const PixelRect place = R_PlaceWatermark(R_ParseAlignment(*r_screenshotWatermarkAlignment, kBottomRight),
                                             SafeArea(picture), mark.width, mark.height, margin);
    // The bounds clip a mark that sticks out of the picture; subtracting `place` below still finds
    // the right pixel of the mark.
    for (int y = std::max(place.y, 0); y < std::min(place.y + place.height, picture.height); ++y) {
        for (int x = std::max(place.x, 0); x < std::min(place.x + place.width, picture.width); ++x) {
            const ByteColor ink = mark.pixels[static_cast<size_t>(y - place.y) * mark.width + (x - place.x)];
            // Row 0 from the top is the last one stored.
            uint8_t* pixel = picture.At(x, picture.height - 1 - y);
            for (size_t i = 0; i < kPicturePixelBytes; ++i) {
                // Alpha 255 replaces the pixel and 0 keeps it. Ink 200 at alpha 128 over 100 gives
                // 38300 / 255, cut to 150.
                pixel[i] = static_cast<uint8_t>((ink[i] * ink.a + pixel[i] * (255 - ink.a)) / 255);
            }
        }
    }
}
