#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes/byte_reader.h"
#include "renderer/common/math/rectangle.h"

constexpr size_t kPicturePixelBytes = 3;

/// RGB rows from the bottom up, without padding.
struct Picture {
    Picture(int columns, int rows)
        : width(columns), height(rows), pixels(static_cast<size_t>(columns) * rows * kPicturePixelBytes) {}

    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * kPicturePixelBytes]; }
    const uint8_t* At(int x, int y) const { return const_cast<Picture*>(this)->At(x, y); }

    int width, height;
    std::vector<uint8_t> pixels;
};

/// A part of the finished frame, before the display's gamma.
Picture R_ReadPixels(const PixelRect& area);

/// The length of a row in a bitmap or a video frame.
size_t R_PaddedRowBytes(int width);
/// Turns RGB rows into BGR rows of that many bytes, filled up with zeros.
void R_CopyAsBgrRows(ByteSpan pixels, int width, size_t rowBytes, uint8_t* out);

/// Whole files.
std::vector<uint8_t> R_EncodeTga(const Picture& picture);
std::vector<uint8_t> R_EncodeBmp(const Picture& picture);
/// What the clipboard takes of a bitmap file follows these bytes.
constexpr size_t kBmpFileHeaderSize = 14;
/// Both headers of a bitmap file: the file's and the picture's.
constexpr int kBmpHeaderSize = 54;
/// Zeroes `header_size` bytes and fills in the headers of a 24-bit bitmap whose rows, bottom row first, take
/// `pixel_bytes` and follow the headers.
void R_BuildBmpHeader(uint8_t* header, int width, int height, int pixel_bytes, int header_size);
