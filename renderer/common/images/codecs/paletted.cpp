// PCX pictures, and WAL textures, which take their palette from one.

#include <array>
#include <optional>

#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image_file.h"

namespace {

using Palette = std::array<ByteColor, 256>;

/// The maker, the version, run-length coding and eight bits a pixel.
constexpr std::string_view kPcxSignature = "\x0A\x05\x01\x08";
constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPcxBitsOffset = 3;
constexpr size_t kPcxLastPixelOffset = 8;
constexpr size_t kPcxPlanesOffset = 65;
constexpr size_t kPcxRowSizeOffset = 66;
constexpr int kMaxPcxSide = 1023;
constexpr uint8_t kPcxRunBits = 0xC0;
constexpr uint8_t kPcxPaletteMarker = 12;
// One marker byte and 256 colours of three bytes each make 769 bytes.
constexpr size_t kPcxPaletteSize = 1 + 3 * Palette().size();

constexpr size_t kWalHeaderSize = 100;
constexpr size_t kWalNameSize = 32;
constexpr uint32_t kMaxWalSide = 4096;
constexpr uint8_t kWalTransparentIndex = 255;
constexpr const char* kWalPalettePath = "pics/colormap.pcx";

// Empty until the first WAL texture needs it. Once read, it stays and serves all later WAL
// textures.
std::optional<Palette> walPalette;
bool walPaletteReported;

/// The palette with which the bytes end.
std::optional<Palette> ReadPcxPalette(ByteSpan bytes) {
    // This check must come first, since taking the last 769 bytes of a shorter span is undefined.
    if (bytes.size() < kPcxPaletteSize) return std::nullopt;
    ByteReader in(bytes.last(kPcxPaletteSize));
    if (in.U8() != kPcxPaletteMarker) return std::nullopt;
    Palette palette;
    // Braces evaluate their items from left to right, so the three reads yield red, green and blue
    // in stored order.
    for (ByteColor& color : palette) color = {in.U8(), in.U8(), in.U8(), UINT8_MAX};
    return palette;
}

/// Runs go on across rows.
std::vector<uint8_t> ReadPcxIndexes(ByteReader& in, size_t count) {
    std::vector<uint8_t> indexes;
    // Each turn takes at least one byte, so even runs of length zero cannot keep the loop going
    // for ever. The last run may pass `count`, and callers must ignore the surplus.
    while (indexes.size() < count && in.Ok()) {
        const uint8_t head = in.U8();
        if ((head & kPcxRunBits) == kPcxRunBits) {
            // The low six bits are the length: 0xC5 followed by 0x07 adds five indexes of 7. A
            // lone pixel of 0xC0 or more therefore has to be stored as a run of one.
            indexes.insert(indexes.end(), static_cast<size_t>(head & ~kPcxRunBits), in.U8());
        } else {
            indexes.push_back(head);
        }
    }
    return indexes;
}

/// Rows of an odd width are usually stored with one more byte, which the header then counts.
int PcxRowStride(ByteReader in, int width) {
    // The reader is a copy, so this seek leaves the caller's position alone. A width of 5 with a
    // stated row size of 6 gives 6, while any other stated size gives 5.
    in.Seek(kPcxRowSizeOffset);
    return width % 2 != 0 && in.U16() == width + 1 ? width + 1 : width;
}

// A failure is not remembered, so each later WAL texture tries the file again, but the warning is
// given only once.
bool LoadWalPalette() {
    const AssetFile file(kWalPalettePath);
    const bool present = file.Size() >= kPcxHeaderSize + kPcxPaletteSize;
    // Only the end of the file is read here; the rows of the picture are never decoded.
    if (present && AsText(file.Bytes()).starts_with(kPcxSignature)) walPalette = ReadPcxPalette(file.Bytes());
    if (walPalette) return true;
    if (!walPaletteReported) {
        R_Warn(present ? "R_LoadWAL: invalid %s palette\n" : "R_LoadWAL: couldn't load %s\n", kWalPalettePath);
    }
    walPaletteReported = true;
    return false;
}

/// A hole takes a neighbour's colour, so that filtering does not bleed another into the edge.
uint8_t OpaqueNeighbour(ByteSpan indexes, int width, int height, int x, int y) {
    // The four direct neighbours come before the diagonal ones, and the first that is not a hole
    // wins.
    constexpr struct { int x, y; } kSteps[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& step : kSteps) {
        if (!B_InRange(x + step.x, width) || !B_InRange(y + step.y, height)) continue;
        const uint8_t index = indexes[(y + step.y) * width + x + step.x];
        if (index != kWalTransparentIndex) return index;
    }
    // Reached when every neighbour is a hole or lies outside the picture.
    return 0;
}

// Reads `walPalette` unchecked, so DecodeWal must have made sure of it first.
DecodedImage WalPixels(ByteSpan indexes, int width, int height) {
    DecodedImage image(width, height);
    for (int i = 0; i < width * height; ++i) {
        const bool hole = indexes[i] == kWalTransparentIndex;
        const uint8_t index = hole ? OpaqueNeighbour(indexes, width, height, i % width, i / width) : indexes[i];
        image.pixels[i] = (*walPalette)[index];
        // The palette gives every colour full alpha, so the hole is cut after the lookup.
        if (hole) image.pixels[i].a = 0;
    }
    return image;
}

DecodedImage DecodePcx(ByteSpan bytes, const char* path) {
    if (bytes.size() < kPcxHeaderSize) R_RefuseImage("PCX truncated: %s", path);
    ByteReader in(bytes);
    in.Seek(kPcxLastPixelOffset);
    // The header holds the last column and row, not the size: 319 means a width of 320.
    const int width = in.U16() + 1;
    const int height = in.U16() + 1;
    if (!AsText(bytes).starts_with(kPcxSignature) || bytes[kPcxPlanesOffset] != 1 || width > kMaxPcxSide ||
        height > kMaxPcxSide) {
        R_RefuseImage("Bad or unsupported pcx file %s (%dx%d@%d)", path, width, height, bytes[kPcxBitsOffset]);
    }

    const int stride = PcxRowStride(in, width);
    in.Seek(kPcxHeaderSize);
    const std::vector<uint8_t> indexes = ReadPcxIndexes(in, static_cast<size_t>(stride) * height);
    // ReadPcxIndexes stops early only when the reader fails, so past this line there are at least
    // `stride * height` indexes.
    if (!in.Ok()) R_RefuseImage("PCX file truncated: %s", path);
    // Searching only behind the rows keeps pixel data from being taken for a palette.
    const std::optional<Palette> palette = ReadPcxPalette(bytes.subspan(in.Position()));
    if (!palette) R_RefuseImage("PCX missing palette: %s", path);

    DecodedImage image(width, height);
    for (int y = 0; y < height; ++y) {
        // Steps by `stride` but copies `width` indexes, which drops the padding byte of odd rows.
        for (int x = 0; x < width; ++x) image.pixels[y * width + x] = (*palette)[indexes[y * stride + x]];
    }
    return image;
}

DecodedImage DecodeWal(ByteSpan file, const char* path) {
    if (file.size() < kWalHeaderSize) R_RefuseImage("R_LoadWAL: %s is too short for its header", path);
    if (!walPalette && !LoadWalPalette()) R_RefuseImage("R_LoadWAL: %s has no palette to be drawn with", path);
    ByteReader in(file);
    in.Skip(kWalNameSize);
    const uint32_t width = in.U32();
    const uint32_t height = in.U32();
    const uint32_t offset = in.U32();
    // These limits also keep `width * height` within 32 bits: 4096 * 4096 is 16,777,216.
    if (width == 0 || width > kMaxWalSide || height == 0 || height > kMaxWalSide) {
        R_RefuseImage("R_LoadWAL: bad dimensions for %s (%ux%u)", path, width, height);
    }
    in.Seek(offset);
    const ByteSpan indexes = in.Bytes(width * height);
    // An offset below 100 would make header bytes into pixels. `indexes` may be used only after
    // this check.
    if (offset < kWalHeaderSize || !in.Ok()) R_RefuseImage("R_LoadWAL: truncated data in %s", path);
    return WalPixels(indexes, static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

DecodedImage R_LoadPCXImage(const char* path) { return R_DecodeImageFile(path, DecodePcx); }

DecodedImage R_LoadWAL(const char* path) { return R_DecodeImageFile(path, DecodeWal); }
