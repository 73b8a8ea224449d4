/*
 * Holds the signature, colour types, row filters and zlib framing sizes that the PNG reader and
 * writer share.
 */
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

enum PngColorType : uint8_t { kPngGrey = 0, kPngRgb = 2, kPngIndexed = 3, kPngGreyAlpha = 4, kPngRgba = 6 };
enum PngFilter : uint8_t { kPngFilterNone, kPngFilterSub, kPngFilterUp, kPngFilterAverage, kPngFilterPaeth };

/// Around the deflated data.
constexpr int kZlibHeaderSize = 2;
constexpr int kZlibChecksumSize = 4;
