/*
 * Gathers the size changes of a dragged window into one video restart. Each new size replaces the
 * request and moves its due time 100 ms on, and the check in each frame runs it once it is due.
 * Two flags mark the size changes that the client causes itself, which would otherwise schedule
 * further restarts.
 */
#include "engine/client/video/window_restore.h"

#include <optional>
#include <utility>

#include "base/scope_exit.h"
#include "engine/client/state/client_static.h"
#include "engine/client/video/restart.h"
#include "engine/client/video/video_cvars.h"
#include "engine/platform/system.h"
#include "engine/platform/window/window.h"

namespace {

constexpr int kSmallestSide = 4;
constexpr int kSettleMsec = 100;

struct WindowRestoreRequest {
    int width, height;
    bool keepWindow;
    int dueTime;  ///< On the system clock.
};

std::optional<WindowRestoreRequest> request;
bool restoring;
bool rendererInitializing;

bool SizeChangeIsOurOwn() { return restoring || rendererInitializing; }

}  // namespace

void CL_ScheduleWindowRestore(int width, int height, bool keepWindow) {
    if (!clStatic.rendererStarted || SizeChangeIsOurOwn() || width < kSmallestSide || height < kSmallestSide) return;
    // Once one change needs a new window, later ones cannot take that back: false followed by true
    // stays false.
    request = {width, height, keepWindow && (!request || request->keepWindow), Sys_ElapsedMilliseconds() + kSettleMsec};
}

void CL_CancelWindowRestore() {
    if (!SizeChangeIsOurOwn()) request.reset();
}

void CL_TouchWindowRestore() {
    if (request && !SizeChangeIsOurOwn()) request->dueTime = Sys_ElapsedMilliseconds();
}

bool CL_WindowRestoreInProgress() { return restoring; }

void CL_RunWindowRestore() {
    if (!request || WIN_IsMinimized() || Sys_ElapsedMilliseconds() < request->dueTime) return;
    // Taken out before the restart, so that it runs only once. While the window is minimized, the
    // request waits.
    const WindowRestoreRequest due = *std::exchange(request, std::nullopt);
    // Stored first, because the restart reads its window size from these cvars.
    CL_StoreWindowedSize(due.width, due.height);

    restoring = true;
    const ScopeExit done([] { restoring = false; });
    CL_Vid_Restart(due.keepWindow ? kShutdownKeepWindow : kShutdownDestroyWindow);
}

void CL_ResetWindowRestore() {
    request.reset();
    restoring = rendererInitializing = false;
}

void CL_SetRendererInitializing(bool initializing) { rendererInitializing = initializing; }
