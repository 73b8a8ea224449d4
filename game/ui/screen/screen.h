#pragma once

#include "abi/client/client_state.h"
#include "game/menu/display_context.h"

// The virtual 640 x 480 screen, and flat drawing on it.

/// Holds the module's clock, its cursor and its screen mapping too.
inline DisplayContext uiDisplay;

/// Crosshair 0 is none.
constexpr int kUiCrosshairCount = 30;

struct UiAssets {
    ShaderHandle white;
    std::array<ShaderHandle, kUiCrosshairCount> crosshairs;
    SoundHandle newHighScoreSound;
};
inline UiAssets uiAssets;

void UI_RegisterAssets();

/// In place of a shader that is registered when it is first shown.
constexpr ShaderHandle kShaderNotRegistered = -1;
ShaderHandle UI_ShaderOnFirstUse(ShaderHandle& shader, const char* name);

/// Fits the virtual screen to the render resolution: centred on a wide screen, and stretched on a narrow one.
DisplayContext& UI_RefreshScreenScale();
MenuRect UI_ScaleToScreen(const MenuRect& rect);
Vec2 UI_PixelToVirtual(int x, int y);

/// A negative width or height mirrors the picture.
void UI_DrawPictureAt(const MenuRect& rect, ShaderHandle shader);
void UI_DrawTintedPicture(const MenuRect& rect, ShaderHandle shader, const Color& colour);
void UI_FillArea(float x, float y, float w, float h, const Color& colour);
void UI_DrawRectangle(float x, float y, float w, float h, float size, const Color& colour);
/// These two use the current colour.
void UI_DrawRectSides(float x, float y, float w, float h, float size);
void UI_DrawRectTopBottom(float x, float y, float w, float h, float size);
