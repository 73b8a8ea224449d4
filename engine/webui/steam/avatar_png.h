#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Avatar pictures as PNG files for the page. The image data is stored, not compressed: an avatar is small, and
// storing costs one copy of its pixels.

/// The largest side of a picture that is encoded.
inline constexpr uint32_t kAvatarPngMaxSide = 1024;
/// The largest PNG file handed to the page.
inline constexpr uint32_t kAvatarPngMaxBytes = 0x4000000;

/// Writes the value big-endian, and returns the byte after it.
uint8_t* CL_WebHost_PutU32BE(uint8_t* dst, uint32_t value);
/// Writes one chunk (length, type, data, CRC), and returns the byte after it.
uint8_t* CL_WebHost_PngWriteChunk(uint8_t* dst, const char (&type)[5], const uint8_t* data, uint32_t length);
/// The size of the PNG file of a picture, or 0 when it is too large to encode.
uint64_t CL_WebHost_PngFileBytes(uint32_t width, uint32_t height);
/// A PNG file of 8-bit RGBA pixels, rows from the top. False, with `png` empty, for a picture of no or too many
/// pixels, or pixels of the wrong count.
bool CL_WebHost_EncodeRgbaPng(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                              std::vector<uint8_t>& png);
