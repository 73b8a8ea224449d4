/*
 * Paints small images in code and keeps the results in one global record. A texel function turns a
 * column and a row into a colour, `Paint` runs it over a whole picture, and `R_CreateImage` gets
 * the pixels. The image for missing pictures differs, since a setting can replace it with a plain
 * colour or an image file. The fog curve and the overbright state are read while painting, so they
 * must be set up first.
 */
#include "renderer/common/images/builtin_images.h"

#include "base/text/numbers.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/fog_curve.h"
#include "renderer/common/images/image.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/settings/cvars.h"

BuiltinImages builtinImages;

namespace {

constexpr int kDefaultSide = 16;
constexpr ByteColor kDefaultFill = {32, 32, 32, 32};
constexpr int kPlainSide = 8;
constexpr int kDlightSide = 16;
constexpr float kDlightStrength = 4000;
constexpr uint8_t kDlightCutOff = 75;
constexpr int kFogWidth = 256;
constexpr int kFogHeight = 32;

template <typename TexelAt>
Image* Paint(const char* name, int width, int height, uint32_t flags, TexelAt texelAt) {
    DecodedImage picture(width, height);
    for (int i = 0; i < width * height; ++i) picture.pixels[i] = texelAt(i % width, i / width);
    return R_CreateImage(name, nullptr, picture.pixels.data(), width, height, flags);
}

Image* PaintPlain(const char* name, int side, uint32_t flags, ByteColor color) {
    return Paint(name, side, side, flags, [color](int, int) { return color; });
}

constexpr ByteColor Grey(uint8_t level) { return {level, level, level, UINT8_MAX}; }

/// "#rgb" or "#rrggbb".
std::optional<ByteColor> ParseColor(std::string_view text) {
    if (!text.starts_with('#')) return std::nullopt;
    text.remove_prefix(1);
    const std::optional<uint32_t> value = B_ParseHex(text);
    if (!value) return std::nullopt;
    if (text.size() == 6) return ByteColor::FromPacked(*value << 8 | UINT8_MAX);
    if (text.size() != 3) return std::nullopt;
    // Multiplying a digit by 0x11 repeats it, so "#fa0" gives 255, 170, 0. Digit 2 is the highest
    // one, red.
    const auto doubled = [&](int digit) { return static_cast<uint8_t>((*value >> 4 * digit & 0xF) * 0x11); };
    return ByteColor{doubled(2), doubled(1), doubled(0), UINT8_MAX};
}

ByteColor FramedTexel(int x, int y) {
    return x == 0 || y == 0 || x == kDefaultSide - 1 || y == kDefaultSide - 1 ? kByteColorWhite : kDefaultFill;
}

ByteColor DlightTexel(int x, int y) {
    // The centre is at 7.5, between texels, so the squared distance is at least 0.5 and the
    // division never meets zero.
    const auto fromCentre = [](int texel) { return (kDlightSide - 1) / 2.0f - static_cast<float>(texel); };
    const uint8_t level = B_FloatToByte(kDlightStrength / (Square(fromCentre(x)) + Square(fromCentre(y))));
    // The cut-off makes the whole border black: its brightest texels reach 4000 / 56.5, about 70.
    // With clamping to the edge, samples beyond the image then stay black too.
    return Grey(level < kDlightCutOff ? 0 : level);
}

ByteColor FogTexel(int x, int y) {
    const auto centre = [](int texel, float side) { return (static_cast<float>(texel) + 0.5f) / side; };
    const float cover = R_FogCurveValue(centre(x, kFogWidth), centre(y, kFogHeight));
    return ToByteColor(kColorWhite.WithAlpha(cover));
}

Image* R_MakeDefaultImage() {
    constexpr const char* kName = "*default";
    const char* choice = r_defaultImage->text;
    // A colour is tried first. Text that is no colour is taken as a file name, and the framed
    // square remains when the text is empty or no image is found.
    if (const auto color = ParseColor(choice)) return PaintPlain(kName, kDefaultSide, kImageMipmapped, *color);
    if (Image* image = *choice ? R_FindImageFile(choice, kImageMipmapped | kImagePicmip) : nullptr) return image;
    return Paint(kName, kDefaultSide, kDefaultSide, kImageMipmapped, FramedTexel);
}

}  // namespace

void R_MakeBuiltinImages() {
    const ByteColor identityLight = Grey(static_cast<uint8_t>(overbright.identityLightByte));
    builtinImages = {
        .missing = R_MakeDefaultImage(),
        .white = PaintPlain("*white", kPlainSide, 0, kByteColorWhite),
        .black = PaintPlain("*black", kPlainSide, 0, Grey(0)),
        .identityLight = PaintPlain("*identityLight", kPlainSide, 0, identityLight),
        .dlight = Paint("*dlight", kDlightSide, kDlightSide, kImageClampToEdge, DlightTexel),
        .fog = Paint("*fog", kFogWidth, kFogHeight, kImageClampToEdge, FogTexel),
    };
}
