#pragma once

#include <cstddef>
#include <cstdint>

// JPEG files for the renderers, which link no codec of their own.

/// Gives RGBA rows from the top down, in a zone block. The outputs are left alone when the file does not load.
void LoadJPG(const char* path, uint8_t** pixels, int* width, int* height);

/// Takes RGB rows from the bottom up, each followed by `padding` bytes. Returns the length, or 0 after a failure.
size_t CL_RefCompressJPG(uint8_t* buffer, size_t size, int quality, int width, int height, const uint8_t* pixels,
                         int padding);
bool CL_RefSaveJPG(const char* path, int quality, int width, int height, const uint8_t* pixels, int padding);
