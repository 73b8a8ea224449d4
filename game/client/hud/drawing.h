#pragma once

#include <cstdint>

#include "abi/renderer/handles.h"
#include "base/math/color.h"

// Flat drawing, in units of the virtual screen.

/// Which edge of a wide screen the virtual one keeps to.
enum WidescreenAlignment { kWidescreenDefault, kWidescreenLeft, kWidescreenCentre, kWidescreenRight };
/// Returns the one that held before.
int CG_SetWidescreenAlignment(int alignment);

void CG_DrawPicVirtual(float x, float y, float width, float height, ShaderHandle shader);
void CG_FillRectVirtual(float x, float y, float width, float height, const Color& colour);
void CG_DrawRectOutline(float x, float y, float width, float height, float size, const Color& colour);
/// These two use the current colour.
void CG_DrawRectSides(float x, float y, float width, float height, float size);
void CG_DrawRectTopBottom(float x, float y, float width, float height, float size);

/// The opacity of what has `remaining` ms left to show: whole, then fading out to nothing over the last 200 ms.
float CG_FadeAlpha(int64_t remaining);
/// White, fading out over the last 200 ms of `totalTime` from `startTime`; null before a start (0) and once it is over.
/// The colour is shared by all callers.
const Color* CG_FadeColour(int startTime, int totalTime);
/// Fills the screen around a view that is smaller than it.
void CG_DrawTiledBackdrop();
/// Over the whole window, in real pixels, cropped at the sides to keep the shape of a wide picture.
void CG_DrawFullscreenPicture(ShaderHandle picture);

/// Sets a widescreen alignment for the rest of a scope, and restores the one before at its end.
class WidescreenScope {
public:
    explicit WidescreenScope(int alignment) : previous_(CG_SetWidescreenAlignment(alignment)) {}
    ~WidescreenScope() { CG_SetWidescreenAlignment(previous_); }
    WidescreenScope(const WidescreenScope&) = delete;
    WidescreenScope& operator=(const WidescreenScope&) = delete;

private:
    int previous_;
};
