#pragma once

#include <optional>

#include "abi/renderer/handles.h"
#include "base/math/color.h"
#include "base/math/vec2.h"

// What the overlays share. Positions are in pixels.

/// Where a point of the world appears on the screen; nothing for one behind the camera.
std::optional<Vec2> CG_ScreenPosition(Vec3 point);
void CG_DrawTintedRect(float x, float y, float width, float height, const Color& colour, ShaderHandle shader);
/// In the normal font, at the size of a HUD text of that scale.
void CG_DrawPixelText(Vec2 position, const char* text, float scale, const Color& colour);
