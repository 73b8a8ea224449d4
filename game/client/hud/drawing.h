#pragma once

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

/// Turns a rectangle of the virtual screen into pixels, in place, by the current alignment.
void CG_VirtualToScreen(float& x, float& y, float& width, float& height);
/// White that fades out over the last moments of `totalMs` from `startTime`; null once it has gone, or for a start of
/// 0.
const Color* CG_FadeColour(int startTime, int totalMs);
