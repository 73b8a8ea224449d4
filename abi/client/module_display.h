#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/renderer/display.h"

/// A native module's view of GlConfig. Its video size is the render resolution, in which the module draws.
struct ModuleGlConfig {
    char rendererText[kDriverTextSize];
    char vendorText[kDriverTextSize];
    char versionText[kDriverTextSize];
    char extensionText[kExtensionTextSize];
    int32_t maxTextureSize;
    int32_t textureUnitCount;
    int32_t colorBits, depthBits, stencilBits;
    DriverKind driverKind;
    HardwareKind hardwareKind;
    int32_t deviceGamma;
    TextureCompression textureCompression;
    int32_t textureEnvAdd;
    int32_t multitexture;  ///< 1 with more than one texture unit.
    int32_t videoWidth, videoHeight;
    float windowAspect;
    int32_t displayFrequency;
    int32_t fullscreen;
    int32_t stereo;
};
static_assert(sizeof(ModuleGlConfig) == 11332 && offsetof(ModuleGlConfig, videoWidth) == 11308);

/// What measuring a text returns, in the module's pixels.
struct TextExtent {
    float width;
    float lineHeight;
};
