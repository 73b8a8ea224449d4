#pragma once

#include <cstddef>
#include <span>

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/hooks.h"

// The ring's own operations, beneath the bridge hooks.

/// A strategy, why it was chosen, and how many fallbacks the choice forced.
struct GLxStreamChoice {
    GLxStreamStrategy strategy;
    const char* reason;
    int forcedFallbacks = 0;
    bool unknownMode = false;  ///< The mode was none of the four words, and read as "auto".
};
GLxStreamChoice GLX_StreamChooseStrategy(const char* mode, const GLxCapabilities& caps);

/// The slice is cleared first in every case; its stalls are filled even when the reservation fails.
bool GLX_StreamReserveSlice(size_t size, int alignment, GLxStreamSlice& slice);
bool GLX_StreamWriteSlice(GLxStreamSlice& slice, const void* data, size_t length);
bool GLX_StreamWriteSliceAt(GLxStreamSlice& slice, size_t offset, const void* data, size_t length);
/// False when the slice is missing or already committed.
bool GLX_StreamCommitSlice(GLxStreamSlice& slice);
/// Waits at most a second for the fence of the frame before; true when there is none left.
bool GLX_StreamWaitFence();
/// Copies a batch into the stream without drawing it, when r_glxStreamTess asks for it.
void GLX_StreamUploadTessShadow(std::span<const std::byte> vertices, std::span<const std::byte> indexes);
