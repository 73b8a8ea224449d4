/*
 * Connects the engine's events to the menus through a table of functions. Each frame brings the
 * clock and cvars up to date, draws the menus and then moves the pending server queries along.
 * Mouse and key events are translated first and then passed to the menu code. The engine must be
 * bound before it calls anything in the table.
 */
#include "game/ui/module/exports.h"
#include "base/time_units.h"

#include <numeric>

#include "abi/common/keys.h"
#include "game/menu/menus.h"
#include "game/ui/browser/find_player.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/browser/server_status.h"
#include "game/ui/content/maps.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/menu_states.h"
#include "game/ui/screen/connect_screen.h"
#include "game/ui/screen/screen.h"
#include "game/ui/settings/cvars.h"

namespace {

void MeasureFrameRate() {
    constexpr int kFramesAveraged = 4;
    static std::array<int, kFramesAveraged> frameTimes;
    static uint64_t frames;
    // A ring of the last four frame times. The first four calls only fill it. After that, times of
    // 16, 17, 16 and 17 ms add up to 66 and give about 60 frames per second.
    frameTimes[frames % kFramesAveraged] = uiDisplay.frameTime;
    if (++frames <= kFramesAveraged) return;
    const int total = std::accumulate(frameTimes.begin(), frameTimes.end(), 0);
    uiDisplay.framesPerSecond = static_cast<float>(kFramesAveraged * kMsecPerSecond / std::max(total, 1));
}

void UI_FrameRefresh(int realTime) {
    // Comes first, because the frame time measured next is taken from this clock.
    uiDisplay.AdvanceClock(realTime);
    MeasureFrameRate();
    UI_RefreshCvars();
    if (Menus_Count() > 0) {
        Menus_DrawAll();
        UI_PollServerRefresh();
        UI_PollServerStatus();
        UI_AdvancePlayerSearch();
    }
    // Keeps the colour of the last thing drawn from carrying over to later drawing.
    UI_SysSetDrawColour(nullptr);
}

void UI_HandleMouse(int pixelX, int pixelY) {
    const Vec2 cursor = UI_PixelToVirtual(pixelX, pixelY);
    const int x = uiDisplay.cursorX = B_FloatToInt(cursor.x);
    const int y = uiDisplay.cursorY = B_FloatToInt(cursor.y);
    // The position is stored even when it lies outside the virtual screen, but the menus hear of
    // it only inside, edges included.
    if (x >= 0 && x <= kVirtualScreenWidth && y >= 0 && y <= kVirtualScreenHeight) Menu_ShiftBy(nullptr, x, y);
}

void UI_HandleKey(int key, bool down) {
    if (Menus_Count() == 0) return;
    MenuRecord* menu = Menus_FocusedMenu();
    if (!menu) return UI_SetMenuActive(false);
    // Pressing Escape closes the in-game menus unless a full-screen menu is shown. That case, and
    // the key's release, go to the focused menu like other keys.
    if (key == kKeyEscape && down && !Menus_FullScreenShown()) return UI_CloseInGameMenus();
    Menu_HandleKeyPress(menu, key, down);
}

void UI_KeyEventExport(int key, int isCharacter, int down) {
    // The flag tells a typed character from a key with the same number.
    UI_HandleKey(isCharacter ? key | kKeyCharacterFlag : key, down != 0);
}

void UI_ModuleShutdown() { UI_SysSaveServerCache(); }

int UI_WantsFullScreen() { return Menus_FullScreenShown(); }

// The lambdas capture nothing, so they convert to plain function pointers while adapting arguments
// and results to the engine's types.
constexpr UIExportTable kExports = {
    .Init = [](int) { UI_ModuleInit(); },
    .Shutdown = UI_ModuleShutdown,
    .KeyEvent = UI_KeyEventExport,
    .MouseEvent = UI_HandleMouse,
    .Refresh = UI_FrameRefresh,
    .IsFullScreen = UI_WantsFullScreen,
    .SetActiveMenu = UI_ActivateMenuState,
    .ConsoleCommand = [](int realTime) -> int { return UI_HandleConsoleCommand(realTime); },
    .DrawConnectScreen = [](int overlay) { UI_PaintConnectScreen(overlay != 0); },
    .reserved9 = [] { return 1; },
    .RefreshScreenScale = []() -> void* { return &UI_RefreshScreenScale(); },
    .AnyMenuOpen = []() -> int { return Menus_AnyOpen(); },
    .ForEachMapName = UI_ForEachMapName,
    .DrawAdvertisementWait = UI_DrawAdvertisementWait,
};

}  // namespace

const UIExportTable& UI_BindEngine(const UIImportTable* imports) {
    UI_UseImports(imports);
    return kExports;
}
