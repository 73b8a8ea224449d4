#pragma once

#include <vector>

#include "base/bytes/byte_reader.h"
#include "base/math/color.h"

/// A few bytes of a file can ask for more pixels than a 32-bit process has room for.
constexpr int64_t kMaxImagePixels = 8192 * 8192;

/// The pixels of an image file, top row first. There are none when it did not load.
struct DecodedImage {
    DecodedImage() = default;
    DecodedImage(int columns, int rows) : width(columns), height(rows), pixels(static_cast<size_t>(columns) * rows) {}

    std::span<ByteColor> Row(int y) { return std::span(pixels).subspan(static_cast<size_t>(y) * width, width); }

    int width = 0;
    int height = 0;
    std::vector<ByteColor> pixels;

    explicit operator bool() const { return !pixels.empty(); }
};

/// Tries the name's own format first, and then the name with the extension of each other one.
DecodedImage R_ReadImageFile(const char* name, std::span<char> loadedName);

// A broken TGA or BMP file is a drop error.
DecodedImage ReadPNGImage(const char* path);
DecodedImage LoadTGA(const char* path);
DecodedImage R_LoadJpegImage(const char* path);
DecodedImage R_LoadPCXImage(const char* path);
DecodedImage LoadBMP(const char* path);
DecodedImage R_LoadWAL(const char* path);

/// Takes RGB rows from the bottom up, each followed by `padding` bytes. False when nothing was written.
bool WritePNGScreenshot(const char* path, int width, int height, ByteSpan pixels, int padding);
/// A whole file of 32 bits a pixel.
std::vector<uint8_t> R_EncodeTgaWithAlpha(const DecodedImage& image);
