/*
 * Sends an absolute pointer position to a single receiver, tried in a fixed order: console, web
 * page, UI module, client game. The console and the web page get the position as it came. The two
 * modules get it rescaled to the render size, and nothing at all while the input check or the
 * ignore-mouse setting holds it back.
 */
#include "engine/client/console/console_input.h"
#include "engine/client/input/input_cvars.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/video/screen_layout.h"
#include "engine/platform/input/input.h"
#include "engine/webui/advert_bridge.h"
#include "engine/webui/webui.h"

namespace {

// Multiplies in 64 bits before dividing: 960 of 1920 becomes 640 of 1280. With either size at zero
// or below, the position stays as it is.
int Rescale(int position, int to, int from) {
    return to > 0 && from > 0 ? IN_ClampToInt(int64_t{position} * to / from) : position;
}

/// A native module wants the pointer in the resolution that it draws in.
void CL_ScaleModulePointer(const vm_instance_t* module, int& x, int& y) {
    if (!module || !module->exports) return;
    x = Rescale(x, clVideo.renderWidth, clVideo.config.videoWidth);
    y = Rescale(y, clVideo.renderHeight, clVideo.config.videoHeight);
}

}  // namespace

void CL_MenuPointerEvent(int x, int y) {
    if (CL_KeyCatcherHas(kKeyCatchConsole)) return Con_PointerMoveTo(x, y);
    if (CL_KeyCatcherHas(kKeyCatchWebUi)) return CL_WebHost_ForwardPointer(x, y);
    if (!CL_AdvertBridge_InputAllowed() || inputCvars.ignoreMouse->integer) return;

    if (CL_KeyCatcherHas(kKeyCatchUi)) {
        CL_ScaleModulePointer(CL_UIModule(), x, y);
        CL_CallUI(UIEntry::kMouseEvent, x, y);
    } else if (CL_KeyCatcherHas(kKeyCatchClientGame)) {
        CL_ScaleModulePointer(CL_CGameModule(), x, y);
        CL_CallCGame(CGameEntry::kCursorEvent, x, y);
    }
}
