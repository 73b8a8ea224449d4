#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "renderer/glx/hooks.h"

// The GLSL of the dynamic-light programs. One program lights a surface with one light per pixel, and may add in the
// same pass the frame's projected lights, from uniforms or, in the newer dialect, from a storage buffer.

/// Which program it is. Equal only when every word is.
struct GLxDlightVariant {
    uint32_t linear = 0;
    uint32_t fog = 0;  ///< GLxFogMode.
    uint32_t absoluteLighting = 0;
    uint32_t shadow = 0;
    uint32_t projectedDialect = 0;  ///< GLSL 4.30 with the storage buffer, not GLSL 1.20.

    friend bool operator==(const GLxDlightVariant&, const GLxDlightVariant&) = default;
};
static_assert(sizeof(GLxDlightVariant) == 5 * sizeof(uint32_t));

/// Fog modes past the last are taken as the last, and those before the first as none.
GLxDlightVariant GLX_DlightVariantOf(bool linear, int fogMode, bool absoluteLighting, bool shadow,
                                     bool projectedDialect);

constexpr size_t kGLxDlightVertexSourceSize = 4096;
constexpr size_t kGLxDlightFragmentSourceSize = 0x6000;
/// The shader-storage binding point of the projected records.
constexpr int kGLxProjectedStreamBinding = 5;
/// How many projected records the uniforms carry.
constexpr int kGLxProjectedUniformLimit = 3;
/// How many the newer dialect reads from its buffer.
constexpr int kGLxProjectedStreamLimit = 32;

/// False when the text did not fit.
bool GLX_DlightVertexSource(const GLxDlightVariant& variant, std::span<char> buffer);
bool GLX_DlightFragmentSource(const GLxDlightVariant& variant, std::span<char> buffer);
