/*
 * Writes a picture of the current view as the level's TGA preview. R_WriteLevelshot first has
 * R_LevelshotGeometry work out, from the cvars, which centred part of the capture to use and how
 * large the output is. It then reads the whole frame, averages the chosen part down or up to that
 * size, applies gamma and saves the file. Invalid settings cause a warning and fall back to
 * defaults, while a failed step ends the command with a warning.
 */
#include "renderer/common/capture/level_shot.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/world.h"

namespace {

// A TGA header stores each side in 16 bits.
constexpr int64_t kMaxSide = 0xFFFF;
// Limits the pixel data to 64 MiB, whatever the size of a pixel.
constexpr int64_t kMaxPixels = (int64_t{1} << 26) / kPicturePixelBytes;

bool R_IsDefaultWord(std::string_view text) {
    constexpr std::string_view kWords[] = {"", "0", "none", "source", "viewport", "default"};
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [text](auto word) { return B_SameTextNoCase(text, word); });
}

// The 64-bit parameters keep the product from overflowing: two sides of 65535 multiply to about
// 4.3 billion, beyond 32-bit range. Text that could not be parsed arrives as 0 and fails here.
bool R_LevelshotSizeIsSafe(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

/// The two sides of a text such as "4:3". Without a separator the second is `usualSecond`.
std::pair<std::string_view, std::string_view> SplitSize(std::string_view text, std::string_view usualSecond) {
    // Separators are tried in this order, not by their place in the text: "16/9:1" splits at the
    // colon.
    for (const char separator : {'x', 'X', ':', '/'}) {
        const size_t at = text.find(separator);
        if (at != std::string_view::npos) return {text.substr(0, at), text.substr(at + 1)};
    }
    return {text, usualSecond};
}

// Rounds to the nearest pixel and keeps the result between 1 and the limit, with 1 winning even if
// the limit is 0.
int RoundedSide(double size, int limit) { return std::max(std::min(B_FloatToInt(size + 0.5), limit), 1); }

PixelRect Crop(int width, int height) {
    const char* text = r_levelshotSourceAspect->text;
    if (R_IsDefaultWord(text)) return {0, 0, width, height};
    const auto [first, second] = SplitSize(text, "1");
    const double across = B_ParseDouble(first).value_or(0), down = B_ParseDouble(second).value_or(0);
    if (across <= 0 || down <= 0) {
        R_Warn("WARNING: invalid r_levelshotSourceAspect '%s', using full viewport.\n", text);
        return {0, 0, width, height};
    }
    // Each side is computed from the other and cut to the frame, so the one that would overflow
    // stays whole. For 4:3 in 1920x1080 the width becomes 1440, the height would be 1440 and is
    // held at 1080, and the crop starts at x 240.
    const int cropWidth = RoundedSide(height * across / down, width);
    const int cropHeight = RoundedSide(width * down / across, height);
    return {(width - cropWidth) / 2, (height - cropHeight) / 2, cropWidth, cropHeight};
}

/// The source pixels that make up one of `count` output pixels: the first, and the one after the last.
std::pair<int, int> SourceRun(int index, int count, int start, int size) {
    // Neighbouring runs share an edge, so shrinking neither skips nor repeats a pixel: 10 pixels
    // into 4 gives edges 0, 2, 5, 7 and 10. The 64-bit index keeps the product from overflowing.
    const auto edge = [&](int64_t i) { return start + static_cast<int>(i * size / count); };
    // When enlarging, both edges can coincide; the extra pixel keeps the run from being empty,
    // which would make the average divide by zero.
    return {edge(index), std::max(edge(index + 1), edge(index) + 1)};
}

}  // namespace

// A valid r_levelshotSize takes precedence over the downscale and may enlarge the crop or change
// its proportions.
LevelshotGeometry R_LevelshotGeometry(int width, int height) {
    const PixelRect crop = Crop(width, height);
    if (const char* text = r_levelshotSize->text; !R_IsDefaultWord(text)) {
        // A single number serves for both sides, so "256" means 256x256.
        const auto [first, second] = SplitSize(text, text);
        const uint32_t across = B_ParseUnsignedDecimal(first).value_or(0);
        const uint32_t down = B_ParseUnsignedDecimal(second).value_or(0);
        if (R_LevelshotSizeIsSafe(across, down)) return {crop, static_cast<int>(across), static_cast<int>(down)};
        R_Warn("WARNING: invalid r_levelshotSize '%s', using source size/downscale.\n", text);
    }
    // Factors below 1 count as 1, so this path does not enlarge. A 1440x1080 crop with a factor of
    // 4 gives 360x270.
    const double downscale = r_levelshotDownscale->value > 1 ? r_levelshotDownscale->value : 1;
    return {crop, RoundedSide(crop.width / downscale, crop.width), RoundedSide(crop.height / downscale, crop.height)};
}

// The crop must lie within the capture. Each channel is the mean of its run, rounded down: 10 and
// 13 average to 11.
Picture R_ResampleLevelshot(const Picture& capture, const LevelshotGeometry& geometry) {
    const PixelRect& crop = geometry.crop;
    Picture output(geometry.width, geometry.height);
    for (int y = 0; y < output.height; ++y) {
        const auto [firstRow, endRow] = SourceRun(y, output.height, crop.y, crop.height);
        for (int x = 0; x < output.width; ++x) {
            const auto [firstColumn, endColumn] = SourceRun(x, output.width, crop.x, crop.width);
            const int64_t count = int64_t{endRow - firstRow} * (endColumn - firstColumn);
            for (size_t channel = 0; channel < kPicturePixelBytes; ++channel) {
                int64_t sum = 0;
                for (int row = firstRow; row < endRow; ++row) {
                    for (int column = firstColumn; column < endColumn; ++column)
                        sum += capture.At(column, row)[channel];
                }
                output.At(x, y)[channel] = static_cast<uint8_t>(sum / count);
            }
        }
    }
    return output;
}

void R_WriteLevelshot() {
    const LevelshotGeometry geometry = R_LevelshotGeometry(display.captureWidth, display.captureHeight);
    // Also covers sizes derived from the downscale, which R_LevelshotGeometry does not check, and
    // comes before any picture is allocated.
    if (!R_LevelshotSizeIsSafe(geometry.width, geometry.height)) {
        return R_Warn("WARNING: levelshot output %dx%d exceeds the safe TGA/allocation limit.\n", geometry.width,
                      geometry.height);
    }
    const PixelRect frame = {0, 0, display.captureWidth, display.captureHeight};
    // An empty capture still gets a 1x1 output from RoundedSide and passes the test above. Without
    // this check the resampler would look for a pixel in a picture that has none.
    if (frame.IsEmpty()) return R_Warn("WARNING: unable to read pixels for levelshot.\n");
    Picture picture = R_ResampleLevelshot(R_ReadPixels(frame), geometry);
    // Runs on the averaged picture; applying it earlier would average corrected values and give
    // different colours.
    R_ApplySoftwareGamma(picture.pixels);

    char path[2 * kMaxGamePath];
    // The name comes from the world, so a level must be loaded.
    B_Format(path, "levelshots/%s.tga", world->baseName);
    if (!R_WriteFile(path, R_EncodeTga(picture))) return R_Warn("WARNING: could not write %s\n", path);
    R_Print("Wrote %s (%dx%d)\n", path, picture.width, picture.height);
}
