#pragma once

#include <string>
#include <vector>

#include "abi/renderer/renderer_api.h"
#include "base/bytes/byte_reader.h"
#include "base/bytes/byte_writer.h"
#include "base/host.h"
#include "base/math/color.h"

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

/// Why a file that was found gives no picture: what a decoder throws, and its loader warns of.
struct ImageRefusal {
    std::string reason;
};
[[noreturn]] void R_RefuseImage(const char* format, ...) ZARN_PRINTF(1, 2);

/// A decoder of the bytes of one format. It throws an `ImageRefusal` for what it cannot read.
using ImageDecoder = DecodedImage (*)(ByteSpan file, const char* path);
/// No pixels, silently, for a missing file; no pixels and a warning that gives the reason for a refused one.
DecodedImage R_DecodeImageFile(const char* path, ImageDecoder decode);

// The loaders of the formats. None of them raises an error: a file that no picture comes from is only a warning.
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
/// The header of an uncompressed true-colour file whose rows, bottom row first, follow it.
void R_WriteTgaHeader(ByteWriter& out, int width, int height, int bitsPerPixel);
