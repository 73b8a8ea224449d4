#pragma once

#include <optional>

#include "engine/platform/window/native.h"

// What both systems need to set a mode.

/// Of the renderer that is starting.
GlConfig& GLW_Config();
/// The client size that the window was given.
PixelSize GLW_ConfiguredSize();

/// Says what the request comes to on a monitor of that size; nothing for an unknown mode.
std::optional<PixelSize> GLW_ResolveMode(const ModeRequest& request, PixelSize monitor);
void GLW_RecordClientSize(PixelSize size);

struct BufferDepths {
    int color, depth, stencil;
};
/// What the cvars ask for at a colour depth.
BufferDepths GLW_WantedDepths(int colorBits, bool vulkan);
void GLW_RecordDepths(const BufferDepths& depths);
/// Whether a pixel format with the candidate's buffers serves the request better than the best one so far. Colour
/// counts first, then depth, then stencil: exactly the bits asked for are best, and failing that, more are better.
/// Stencil bits beyond the request count only when stencil was asked for.
bool GLW_IsBetterFormat(const BufferDepths& candidate, const BufferDepths& best, const BufferDepths& request);

bool GLW_WantsStereo();
bool GLW_WantsDebugContext();
bool GLW_IsVerbose();

/// The smallest client area that the user can drag the window to.
constexpr PixelSize kMinWindowSize = {320, 240};

/// Moves one edge of a window so that it lies in an area. A window that is too large starts where the area does.
constexpr int GLW_ClampPositionToArea(int position, int size, int areaStart, int areaSize) {
    const int last = areaStart + areaSize - size;
    return position < areaStart || last < areaStart ? areaStart : position > last ? last : position;
}
