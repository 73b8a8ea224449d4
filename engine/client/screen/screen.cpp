/*
 * Builds each frame in layers: the view or screen that belongs to the connection state, the
 * module's menus, the web page, the console and the debug overlays. SCR_UpdateScreen is the entry;
 * it draws nothing until SCR_Init has run and the UI module is loaded, and draws the field once,
 * or once for each eye. What lies over the frame is decided first, in one place, and the later
 * steps follow that decision. Pacing, nesting depth and the menu blur carry over between updates
 * in one shared struct.
 */
#include "engine/client/screen/screen.h"

#include <algorithm>
#include <optional>

#include "abi/client/ui_api.h"
#include "base/scope_exit.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/console/console.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/screen/drawing.h"
#include "engine/client/screen/overlays.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/frame/frame.h"
#include "engine/platform/system.h"
#include "engine/sound/sound.h"
#include "engine/webui/webui.h"

namespace {

CvarLookup pageActiveCvar{"web_browserActive"};
CvarLookup pagePendingCvar{"ui_browserAwesomiumPending"};
CvarLookup anaglyphCvar{"r_anaglyphMode"};

/// A module may redraw from within a redraw, but no deeper.
constexpr int kDeepestUpdate = 2;
constexpr int kRepeatedUpdateMsec = 16;
constexpr float kBlurFadeMsec = 140;
constexpr int kLongestBlurStepMsec = 1000;
constexpr float kFaintestBlur = 0.001f;

struct {
    bool initialized;
    int depth;
    ShaderHandle connectBackdrop;

    int lastFrame;
    std::optional<int> nextRepeatTime;

    float blur;
    int blurTime;
} screen;

// Relies on the order of the connection states: challenging has to stay between connecting and
// connected.
bool Connecting() { return clStatic.state >= CONN_CONNECTING && clStatic.state <= CONN_CONNECTED; }
bool Loading() { return clStatic.state == CONN_LOADING || clStatic.state == CONN_PRIMED; }

/// Which menus lie over this frame.
struct MenuLayers {
    bool uiHasKeys;
    bool pageAllowed;
    bool pageWanted;
    bool pageHolds;  ///< It takes the place of the module's menus.
    bool coverScreen;
};

MenuLayers FindMenuLayers() {
    const bool pageHasKeys = CL_KeyCatcherHas(kKeyCatchWebUi);
    // The layers not named here start as false. The page is kept away while connecting and
    // loading, so those screens stay visible.
    MenuLayers menus = {.uiHasKeys = CL_KeyCatcherHas(kKeyCatchUi), .pageAllowed = !Connecting() && !Loading()};
    menus.pageWanted = menus.pageAllowed && (pageHasKeys || pageActiveCvar.IntOf() || pagePendingCvar.IntOf());
    const bool pageReady = menus.pageWanted && CL_WebHost_SurfaceReady();
    // A page that has the keys holds the place even before its surface is ready; otherwise the
    // module's menus would show for a moment underneath.
    menus.pageHolds = pageReady || pageHasKeys;

    if (!menus.pageAllowed || clStatic.state == CONN_ACTIVE) return menus;
    // A covering menu spares the drawing of the state below it. A wanted page covers once it is
    // ready, or earlier when disconnected and holding the keys; without one, the module decides
    // whether its menu fills the screen.
    menus.coverScreen = menus.pageWanted ? pageReady || (clStatic.state == CONN_DISCONNECTED && pageHasKeys)
                                         : menus.uiHasKeys && CL_CallUI(UIEntry::kIsFullScreen);
    return menus;
}

void DrawConnectScreen(bool overGame) {
    CL_CallUI(UIEntry::kRefresh, clStatic.realTime);
    CL_CallUI(UIEntry::kDrawConnectScreen, overGame);
}

void DrawConnectBackdrop() {
    if (!screen.connectBackdrop) return;
    PictureCrop crop;
    // The result is not needed: when the crop is left alone, its defaults show the whole picture.
    CL_FitWidescreenBackdrop(SCR_WindowRect(), crop);
    SCR_DrawPicture(SCR_WindowRect(), screen.connectBackdrop, crop);
}

void DrawState(StereoFrame stereo, const MenuLayers& menus) {
    switch (clStatic.state) {
        case CONN_DISCONNECTED:
            // The main menu is opened only when nothing else is up or on its way; without this
            // test it would be set again each frame, over whatever the player had opened.
            if (CL_UIAnyMenuOpen() || menus.uiHasKeys || menus.pageWanted) break;
            Snd_SilenceAll();
            CL_CallUI(UIEntry::kSetActiveMenu, kUIMenuMain);
            break;
        case CONN_CONNECTING:
        case CONN_CHALLENGING:
        case CONN_CONNECTED:
            DrawConnectBackdrop();
            DrawConnectScreen(false);
            break;
        case CONN_LOADING:
        case CONN_PRIMED:
            // Loading can be drawn before the client game module exists, and then only the connect
            // screen appears.
            if (CL_CGameModule()) CL_CGameDrawActiveFrame(stereo);
            DrawConnectScreen(true);
            break;
        case CONN_ACTIVE:
            CL_CGameDrawActiveFrame(stereo);
            SCR_DrawRecordingIndicator();
            SCR_DrawVoiceOverlay();
            break;
        case CONN_CINEMATIC: SCR_DrawCinematic(); break;
        case CONN_UNINITIALISED:
        case CONN_RESERVED: Com_RaiseError(kErrorFatal, "SCR_DrawScreenField: bad cls.state");
    }
}

void FadeMenuBlur(bool menuOverGame) {
    const float target = menuOverGame ? B_ClampFloat(0, 1, clCvars.menuBlur->value) : 0;
    // Both eyes of a stereo frame see the same time, so the second pass has an elapsed time of 0
    // and does not advance the fade twice.
    const int elapsed = B_WrappingSub(clStatic.realTime, screen.blurTime);
    screen.blurTime = clStatic.realTime;
    // After a gap of more than a second the blur keeps its value for this frame, and the fade goes
    // on from the new time.
    if (elapsed > 0 && elapsed <= kLongestBlurStepMsec) {
        const float step = static_cast<float>(elapsed) / kBlurFadeMsec;
        // Moves towards the target by at most one step and stops exactly on it. From 0 to a target
        // of 1, a frame of 14 ms gives 0.1 and the whole fade takes 140 ms.
        screen.blur = std::clamp(target, screen.blur - step, screen.blur + step);
    }
    if (screen.blur >= kFaintestBlur && clRenderer.RE_SetMenuBlur) clRenderer.RE_SetMenuBlur(screen.blur);
}

void SCR_DrawScreenField(StereoFrame stereo) {
    clRenderer.RE_BeginFrame(stereo);
    const MenuLayers menus = FindMenuLayers();
    // Outside the game the layers may leave parts of the window unpainted, so black goes down
    // first.
    if (clStatic.state != CONN_ACTIVE) SCR_FillRect({0, 0, kVirtualScreenWidth, kVirtualScreenHeight}, kColorBlack);
    if (!menus.coverScreen) DrawState(stereo, menus);

    const bool moduleMenu = menus.uiHasKeys && !menus.pageHolds;
    FadeMenuBlur(moduleMenu && clStatic.state == CONN_ACTIVE);
    if (moduleMenu) CL_CallUI(UIEntry::kRefresh, clStatic.realTime);
    // The order from here on is the stacking order: the page covers the module's menu, and the
    // console covers both.
    if (menus.pageAllowed) CL_WebHost_CompositeSurface();

    Con_DrawConsole();
    SCR_DrawDebugOverlays();
}

/// A loading screen redraws many times in one frame, and must not wait for the display each time.
void PaceRepeatedUpdates() {
    // The first update of a client frame is never skipped, and it clears the deadline left by the
    // frame before.
    if (clStatic.frameCount != screen.lastFrame) {
        screen.lastFrame = clStatic.frameCount;
        screen.nextRepeatTime.reset();
        return;
    }
    const int now = Sys_ElapsedMilliseconds();
    // The second update of a frame finds no deadline and sets one. If that happens at 100 ms, an
    // update at 110 skips the back end and one at 116 is shown and moves the deadline to 132.
    if (screen.nextRepeatTime && B_WrappingSub(now, *screen.nextRepeatTime) < 0)
        return clRenderer.RE_SkipBackEndThisFrame();
    screen.nextRepeatTime = B_WrappingAdd(now, kRepeatedUpdateMsec);
}

}  // namespace

void SCR_Init() {
    SCR_ForgetTrueTypeAnswers();
    SCR_RegisterOverlayCvars();
    screen.connectBackdrop = clRenderer.RE_GetShaderHandleNoMips("ui/assets/backscreen_smoke");
    screen.initialized = true;
}

void SCR_MarkUninitialized() {
    screen.initialized = false;
    // The answers belong to the renderer that is stopping; the next one may offer other faces.
    SCR_ForgetTrueTypeAnswers();
}

void SCR_UpdateScreen() {
    if (!screen.initialized || !CL_UIModule()) return;
    PaceRepeatedUpdates();
    // Tested before the count goes up: the outer update enters at 0 and a nested one at 1, and a
    // third finds 2 and is fatal.
    if (screen.depth >= kDeepestUpdate) Com_RaiseError(kErrorFatal, "SCR_UpdateScreen: recursively called");
    ++screen.depth;
    // Ties the decrement to leaving the scope, so that the depth matches the updates still
    // running.
    const ScopeExit leave([] { --screen.depth; });

    if (clVideo.config.stereo || anaglyphCvar.IntOf()) {
        SCR_DrawScreenField(kStereoLeft);
        SCR_DrawScreenField(kStereoRight);
    } else {
        SCR_DrawScreenField(kStereoCenter);
    }
    const bool timed = comCvars.speeds->integer != 0;
    // Null pointers tell the renderer that no timings are wanted.
    clRenderer.RE_FinishFrame(timed ? &comFrameTimings.rendererFrontEnd : nullptr,
                              timed ? &comFrameTimings.rendererBackEnd : nullptr);
}

bool SCR_FitLoadingBackdrop(const ScreenRect& rect, PictureCrop& crop) {
    return Loading() && CL_FitWidescreenBackdrop(rect, crop);
}

bool SCR_FitConnectBackdrop(const ScreenRect& rect, PictureCrop& crop, ShaderHandle shader) {
    // A backdrop that failed to load has handle 0, and the test for a nonzero shader keeps it from
    // matching another picture without a handle.
    return Connecting() && shader && shader == screen.connectBackdrop && CL_FitWidescreenBackdrop(rect, crop);
}
