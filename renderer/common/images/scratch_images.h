#pragma once

#include <cstdint>

#include "abi/renderer/handles.h"

// Images whose pixels the engine hands over: the frames of cinematics, the web page and single pictures.

/// They go with the level's other images.
void R_ForgetScratchImages();

// RefExport describes these.
void Draw_StretchRaw(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels, int cinematic,
                     bool dirty);
void RE_UploadCinematic(int width, int height, int columns, int rows, const uint8_t* pixels, int cinematic, bool dirty);
void RE_UploadWebUIImage(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels, bool dirty);
ShaderHandle RE_RegisterImageShader(const char* name, const uint8_t* pixels, int width, int height);
