/*
 * Places points of the world on the screen and draws tinted pictures and text in pixels.
 */
#include "game/client/overlays/screen.h"

#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

std::optional<Vec2> CG_ScreenPosition(Vec3 point) {
    const SceneDef& view = cg.scene;
    // Written as a negated test so that a NaN is turned away too, as is a point level with the
    // camera.
    if (view.width <= 0 || !(Dot(point - view.viewOrigin, view.viewAxis[kAxisForward]) > 0)) return std::nullopt;
    const std::optional<Vec2> inView = CG_SysProjectToScreen(point);
    if (!inView) return std::nullopt;
    // The projection counts y upwards from the view's bottom. In a view 480 high at y 0, 100
    // becomes 380.
    return Vec2{static_cast<float>(view.x) + inView->x, static_cast<float>(view.y + view.height) - inView->y};
}

void CG_DrawTintedRect(float x, float y, float width, float height, const Color& colour, ShaderHandle shader) {
    CG_SysSetDrawColour(&colour);
    CG_SysDrawPicture(x, y, width, height, 0, 0, 1, 1, shader);
    // The colour would otherwise carry over to later drawing.
    CG_SysSetDrawColour(nullptr);
}

void CG_DrawPixelText(Vec2 position, const char* text, float scale, const Color& colour) {
    const float size = static_cast<float>(cgs.glConfig.videoHeight) * scale * kFontSizePerScreenHeight;
    if (size <= 0) return;
    CG_SysSetDrawColour(&colour);
    CG_SysDrawFontText(position.x, position.y, text, kHudFontNormal, size, 0, true);
    CG_SysSetDrawColour(nullptr);
}
