/*
 * Fits the virtual screen into the real one and draws pictures, rectangles, fades and backdrops on
 * it. CG_PlaceVirtualScreen works out the scale and the margins, and the conversions read such a
 * placement from cgs.screen. Rectangles and pictures in virtual units pass through
 * CG_VirtualToScreen, which also applies the current widescreen alignment, a state shared by all
 * later draws until it is set again. The tiled backdrop and the full-screen picture skip that step
 * and work in pixels.
 */
#include "game/client/hud/text/screen.h"

#include <algorithm>
#include <cmath>

#include "abi/client/client_state.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"

namespace {

// Holds invScale at 0.5 once the scale passes 2; a scale of 4 would otherwise give 0.25.
constexpr float kLeastInverseScale = 0.5f;
/// The back tile repeats every this many pixels.
constexpr float kBackTileSize = 64;
/// In the last ms of a fade the alpha falls to 0.
constexpr int kFadeOutTime = 200;
/// The level shots and backdrops are drawn for a screen of this many pixels.
constexpr float kPictureWidth = 1920;
constexpr float kPictureHeight = 1080;

int alignment = kWidescreenDefault;
// The storage behind the pointer that CG_FadeColour returns, so the next call changes the alpha
// that an earlier caller still points to.
Color fadeColour = kColorWhite;

void DrawPixels(float x, float y, float width, float height, ShaderHandle shader) {
    CG_SysDrawPicture(x, y, width, height, 0, 0, 1, 1, shader);
}

/// A piece of the back tile, with its texture fixed to the screen.
void DrawBackTile(float x, float y, float width, float height) {
    // A view that touches the left or top edge leaves a strip of no size there.
    if (width <= 0 || height <= 0) return;
    // The coordinates come from the screen position, not from the piece's own corner, so
    // neighbouring pieces join without a seam: a piece at x 96 starts 1.5 tiles in.
    CG_SysDrawPicture(x, y, width, height, x / kBackTileSize, y / kBackTileSize, (x + width) / kBackTileSize,
                      (y + height) / kBackTileSize, cgs.media.backTile);
}

}  // namespace

ScreenPlacement CG_PlaceVirtualScreen(int width, int height) {
    // A size of 0 would make the scale 0, and the divisions by it below would fail.
    const float across = static_cast<float>(std::max(width, 1));
    const float down = static_cast<float>(std::max(height, 1));
    // Compares the two shapes by cross-multiplying. Were the virtual screen 640 x 480, a 1920 x
    // 1080 screen would be wide: the scale is 1080/480 = 2.25, xBias is (1920 - 1440)/2 = 240, and
    // `left` is -240/2.25, about -106.7.
    const bool wide = across * kVirtualScreenHeight > down * kVirtualScreenWidth;
    const float scale = wide ? down / kVirtualScreenHeight : across / kVirtualScreenWidth;
    const float xBias = wide ? (across - down * kVirtualScreenWidth / kVirtualScreenHeight) / 2 : 0;
    const float yBias = wide ? 0 : (down - across * kVirtualScreenHeight / kVirtualScreenWidth) / 2;
    return {.xScale = scale,
            .yScale = scale,
            .invScale = std::max(1 / scale, kLeastInverseScale),
            .xBias = xBias,
            .yBias = yBias,
            .left = -xBias / scale,
            .right = kVirtualScreenWidth + xBias / scale,
            .top = -yBias / scale,
            .bottom = kVirtualScreenHeight + yBias / scale};
}

// Returns the mode that was set before, so a caller can put it back after its own draws. A mode
// out of range becomes the default.
int CG_SetWidescreenAlignment(int mode) {
    const int previous = alignment;
    alignment = mode >= kWidescreenDefault && mode <= kWidescreenRight ? mode : kWidescreenDefault;
    return previous;
}

float CG_WidescreenOffset() {
    const float bias = cgs.screen.xBias;
    // Without margins at the sides there is nothing to align within. With a bias of 240 the
    // offsets are 0 for left, 480 for right and 240 otherwise.
    if (bias <= 0) return bias;
    switch (alignment) {
        case kWidescreenLeft: return 0;
        case kWidescreenRight: return 2 * bias;
        default: return bias;
    }
}

void CG_VirtualToScreen(float& x, float& y, float& width, float& height) {
    x = x * cgs.screen.xScale + CG_WidescreenOffset();
    y = y * cgs.screen.yScale + cgs.screen.yBias;
    width *= cgs.screen.xScale;
    height *= cgs.screen.yScale;
}

float CG_FontPixelSize(float scale) {
    const ScreenPlacement& screen = cgs.screen;
    const bool placed = screen.xScale > 0 && std::isfinite(screen.xScale) && screen.yScale > 0 &&
                        std::isfinite(screen.yScale) && cgs.glConfig.videoHeight > 0;
    if (!placed) return 0;
    const double size = static_cast<double>(cgs.glConfig.videoHeight) * scale * kFontSizePerScreenHeight;
    // A NaN fails the first comparison, so it gives 0 like a scale of 0 or below. At a height of
    // 1080, scale 0.5 gives 67.5 pixels.
    return size > 0 && std::isfinite(size) ? static_cast<float>(size) : 0;
}

void CG_DrawPicVirtual(float x, float y, float width, float height, ShaderHandle shader) {
    CG_VirtualToScreen(x, y, width, height);
    DrawPixels(x, y, width, height, shader);
}

void CG_FillRectVirtual(float x, float y, float width, float height, const Color& colour) {
    CG_SysSetDrawColour(&colour);
    CG_DrawPicVirtual(x, y, width, height, cgs.media.white);
    CG_SysSetDrawColour(nullptr);
}

// Uses the draw colour that is already set. The bars lie inside the rectangle: with x 10, width
// 100 and size 2, the right one covers 108 to 110.
void CG_DrawRectSides(float x, float y, float width, float height, float size) {
    CG_DrawPicVirtual(x, y, size, height, cgs.media.white);
    CG_DrawPicVirtual(x + width - size, y, size, height, cgs.media.white);
}

void CG_DrawRectTopBottom(float x, float y, float width, float height, float size) {
    CG_DrawPicVirtual(x, y, width, size, cgs.media.white);
    CG_DrawPicVirtual(x, y + height - size, width, size, cgs.media.white);
}

void CG_DrawRectOutline(float x, float y, float width, float height, float size, const Color& colour) {
    CG_SysSetDrawColour(&colour);
    CG_DrawRectTopBottom(x, y, width, height, size);
    CG_DrawRectSides(x, y, width, height, size);
    CG_SysSetDrawColour(nullptr);
}

float CG_FadeAlpha(int64_t remaining) {
    // With 50 ms left the alpha is 0.25. Nothing stops it at 0 for a negative time; CG_FadeColour
    // passes at least 1.
    return remaining < kFadeOutTime ? static_cast<float>(remaining) / kFadeOutTime : 1.0f;
}

const Color* CG_FadeColour(int startTime, int totalTime) {
    // A start time of 0 stands for no fade, and null tells the caller that there is nothing to
    // show, as it does once the time is up.
    if (startTime == 0) return nullptr;
    const int elapsed = cg.time - startTime;
    if (elapsed >= totalTime) return nullptr;
    const int remaining = totalTime - elapsed;
    fadeColour.a = CG_FadeAlpha(remaining);
    return &fadeColour;
}

void CG_DrawTiledBackdrop() {
    const SceneDef& view = cg.scene;
    const float screenWidth = static_cast<float>(cgs.glConfig.videoWidth);
    const float screenHeight = static_cast<float>(cgs.glConfig.videoHeight);
    const bool fullScreen =
        view.x == 0 && view.y == 0 && view.width == cgs.glConfig.videoWidth && view.height == cgs.glConfig.videoHeight;
    if (fullScreen) return;
    const float x = static_cast<float>(view.x), y = static_cast<float>(view.y);
    const float width = static_cast<float>(view.width), height = static_cast<float>(view.height);
    // One pixel inside the view's end, so the bottom and right strips overlap the view by a pixel.
    const float bottomRow = y + height - 1;
    const float rightColumn = x + width - 1;
    DrawBackTile(0, 0, screenWidth, y);
    DrawBackTile(0, bottomRow, screenWidth, screenHeight - bottomRow);
    DrawBackTile(0, y, x, height);
    DrawBackTile(rightColumn, y, screenWidth - rightColumn, height);
}

void CG_DrawFullscreenPicture(ShaderHandle picture) {
    const float width = static_cast<float>(cgs.glConfig.videoWidth);
    const float height = static_cast<float>(cgs.glConfig.videoHeight);
    // A picture of the wide shape fills a wide screen, and loses its sides on a narrower one.
    const float crop =
        width > 0 && height > 0 ? (kPictureWidth - kPictureHeight / height * width) / kPictureWidth * 0.5f : 0;
    // On a 1440 x 1080 screen the crop is (1920 - 1440)/1920/2 = 0.125, so the picture shows from
    // 0.125 to 0.875 of its width.
    CG_SysDrawPicture(0, 0, width, height, crop, 0, 1 - crop, 1, picture);
}
