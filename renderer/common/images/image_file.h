#pragma once

#include <vector>

#include "base/bytes/byte_reader.h"
#include "base/math/color.h"

/// The pixels of an image file, top row first. There are none when it did not load.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<ByteColor> pixels;

    explicit operator bool() const { return !pixels.empty(); }
};

DecodedImage ReadPNGImage(const char* path);
DecodedImage LoadTGA(const char* path);
DecodedImage R_LoadJpegImage(const char* path);
DecodedImage R_LoadPCXImage(const char* path);
DecodedImage LoadBMP(const char* path);
DecodedImage R_LoadWAL(const char* path);

/// Takes RGB rows from the bottom up, each followed by `padding` bytes. False when nothing was written.
bool WritePNGScreenshot(const char* path, int width, int height, ByteSpan pixels, int padding);
