/*
 * Plays looping, silent cinematics in menu rectangles, which are scaled to whole screen pixels
 * before they reach the engine. The state of a preview lives in the caller's handle, where
 * negative values mean that nothing is playing.
 */
#include "game/ui/screen/cinematics.h"

#include "base/text/format.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/screen.h"

namespace {

struct PixelRect {
    int x, y, w, h;
};

PixelRect ToPixels(const MenuRect& rect) {
    const auto [x, y, w, h] = UI_ScaleToScreen(rect);
    return {B_FloatToInt(x), B_FloatToInt(y), B_FloatToInt(w), B_FloatToInt(h)};
}

}  // namespace

int UI_StartCinematic(const char* name, float x, float y, float w, float h) {
    const PixelRect rect = ToPixels({x, y, w, h});
    return UI_SysPlayCinematic(name, rect.x, rect.y, rect.w, rect.h, kCinematicLoop | kCinematicSilent);
}

void UI_DrawCinematicAt(int handle, float x, float y, float w, float h) {
    const PixelRect rect = ToPixels({x, y, w, h});
    UI_SysSetCinematicRect(handle, rect.x, rect.y, rect.w, rect.h);
    UI_SysDrawCinematic(handle);
}

int UI_StartPreviewCinematic(const char* name) {
    // The empty rectangle is only a placeholder, as each draw sets the real one first.
    return UI_SysPlayCinematic(B_FormatTemp("%s.roq", name), 0, 0, 0, 0, kCinematicLoop | kCinematicSilent);
}

void UI_StopPreviewCinematic(int& handle) {
    if (handle >= 0) UI_SysStopCinematic(handle);
    handle = kNoCinematic;
}

void UI_ShowPreviewCinematic(int handle, const MenuRect& rect) {
    UI_SysRunCinematic(handle);
    UI_DrawCinematicAt(handle, rect.x, rect.y, rect.w, rect.h);
}

bool UI_PlayPreviewCinematic(int& handle, const char* name, const MenuRect& rect) {
    // A failed start is remembered in the handle, so it is not repeated every frame;
    // UI_StopPreviewCinematic resets the handle and thereby allows another try.
    if (handle == kNoCinematic) handle = UI_StartPreviewCinematic(name);
    if (handle < 0) {
        handle = kCinematicFailed;
        return false;
    }
    UI_ShowPreviewCinematic(handle, rect);
    return true;
}
