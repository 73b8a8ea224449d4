/*
 * Maps the virtual 640 x 480 screen onto the render resolution and draws bars, frames and pictures
 * through that mapping. UI_RefreshScreenScale copies the video size and derives xScale, yScale and
 * bias in uiDisplay. The drawing functions read those three, so it has to run before them and
 * again after a change of resolution. Bars are the white picture stretched, which
 * UI_RegisterAssets has to load first.
 */
#include "game/ui/screen/screen.h"

#include "base/text/format.h"
#include "game/ui/module/engine_calls.h"

namespace {

// All four texture coordinates are 0, so the bar shows one point of the white picture, tinted by
// whatever draw colour the caller has set.
void DrawBar(const MenuRect& rect) {
    const auto [x, y, w, h] = UI_ScaleToScreen(rect);
    UI_SysDrawPicture(x, y, w, h, 0, 0, 0, 0, uiAssets.white);
}

/// A size that is not known counts as the virtual one.
float PixelToVirtual(int pixel, int videoSize, int virtualSize) {
    const float scaled = static_cast<float>(pixel) * static_cast<float>(virtualSize);
    return scaled / static_cast<float>(videoSize > 0 ? videoSize : virtualSize);
}

}  // namespace

void UI_RegisterAssets() {
    uiDisplay.assets.cursor = UI_SysRegisterUnmippedShader("menu/art/3_cursor2");
    uiAssets.white = UI_SysRegisterUnmippedShader("white");
    Menu_RegisterControlPictures("menu/art/fx_base");
    // Starts at 1 because crosshair 0 is none; its slot keeps the zero it was born with.
    for (int number = 1; number < kUiCrosshairCount; ++number) {
        uiAssets.crosshairs[number] = UI_SysRegisterUnmippedShader(B_FormatTemp("gfx/2d/crosshair%d", number));
    }
    uiAssets.newHighScoreSound = UI_SysRegisterSound("sound/feedback/voc_newhighscore.wav", false);
}

ShaderHandle UI_ShaderOnFirstUse(ShaderHandle& shader, const char* name) {
    if (shader == kShaderNotRegistered) shader = UI_SysRegisterUnmippedShader(name);
    return shader;
}

DisplayContext& UI_RefreshScreenScale() {
    UI_SysCopyGLConfig(&uiDisplay.glConfig);
    const auto width = static_cast<float>(uiDisplay.glConfig.videoWidth);
    const auto height = static_cast<float>(uiDisplay.glConfig.videoHeight);
    // Without a known size both scales become 1 and the bias 0, so nothing divides by zero later.
    const bool known = width > 0 && height > 0;
    // Compares the aspect ratios by cross-multiplying. At 1920 x 1080, 921600 > 691200 is wide:
    // both scales are 2.25 and the bias is (1920 - 1440) / 2 = 240. At 1280 x 1024, 614400 <
    // 655360 is not: xScale is 2, yScale about 2.13 and the bias 0.
    const bool wide = known && width * kVirtualScreenHeight > height * kVirtualScreenWidth;
    uiDisplay.yScale = known ? height / kVirtualScreenHeight : 1;
    uiDisplay.xScale = known && !wide ? width / kVirtualScreenWidth : uiDisplay.yScale;
    uiDisplay.bias = wide ? (width - kVirtualScreenWidth * uiDisplay.xScale) / 2 : 0;
    return uiDisplay;
}

MenuRect UI_ScaleToScreen(const MenuRect& rect) {
    return {rect.x * uiDisplay.xScale + uiDisplay.bias, rect.y * uiDisplay.yScale, rect.w * uiDisplay.xScale,
            rect.h * uiDisplay.yScale};
}

Vec2 UI_PixelToVirtual(int x, int y) {
    const ModuleGlConfig& video = uiDisplay.glConfig;
    // Undoes UI_ScaleToScreen. With the bias of 240 and scale of 2.25 from 1920 x 1080, pixel 240
    // gives 0 and pixel 1680 gives 640; pixels in the left margin come out negative.
    return {uiDisplay.bias > 0 ? (static_cast<float>(x) - uiDisplay.bias) / uiDisplay.xScale
                               : PixelToVirtual(x, video.videoWidth, kVirtualScreenWidth),
            PixelToVirtual(y, video.videoHeight, kVirtualScreenHeight)};
}

void UI_DrawPictureAt(const MenuRect& rect, ShaderHandle shader) {
    const auto [x, y, w, h] = UI_ScaleToScreen(rect);
    // A width of -32 draws 32 wide from the same x, with s running from 1 to 0; x itself does not
    // move.
    const float s = w < 0 ? 1 : 0;
    const float t = h < 0 ? 1 : 0;
    UI_SysDrawPicture(x, y, B_AbsFloat(w), B_AbsFloat(h), s, t, 1 - s, 1 - t, shader);
}

void UI_DrawTintedPicture(const MenuRect& rect, ShaderHandle shader, const Color& colour) {
    UI_SysSetDrawColour(&colour);
    UI_DrawPictureAt(rect, shader);
    // The draw colour is engine state that outlives the call; null resets it, or later pictures
    // would be tinted too.
    UI_SysSetDrawColour(nullptr);
}

void UI_FillArea(float x, float y, float w, float h, const Color& colour) {
    UI_SysSetDrawColour(&colour);
    DrawBar({x, y, w, h});
    UI_SysSetDrawColour(nullptr);
}

void UI_DrawRectangle(float x, float y, float w, float h, float size, const Color& colour) {
    UI_SysSetDrawColour(&colour);
    UI_DrawRectTopBottom(x, y, w, h, size);
    UI_DrawRectSides(x, y, w, h, size);
    UI_SysSetDrawColour(nullptr);
}

void UI_DrawRectSides(float x, float y, float w, float h, float size) {
    DrawBar({x, y, size, h});
    // The bars lie inside the rectangle: with x 10, w 100 and size 2 this one spans 108 to 110.
    DrawBar({x + w - size, y, size, h});
}

void UI_DrawRectTopBottom(float x, float y, float w, float h, float size) {
    DrawBar({x, y, w, size});
    DrawBar({x, y + h - size, w, size});
}
