#include <windows.h>

#include <cstdlib>

#include "abi/common/limits.h"
#include "base/text/text.h"
#include "engine/common/frame/frame.h"
#include "engine/common/frame/lifecycle.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/frame/startup_args.h"
#include "engine/platform/system.h"
#include "engine/platform/system/crash.h"
#include "engine/platform/system/program.h"
#include "engine/platform/win32/system/console/console.h"

namespace {

/// A user who chose a lower or a higher class keeps it.
void RaisePriority() {
    const DWORD present = GetPriorityClass(GetCurrentProcess());
    if (present == NORMAL_PRIORITY_CLASS || present == ABOVE_NORMAL_PRIORITY_CLASS) {
        SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    }
}

/// Nobody is there to answer a dialog.
void SuppressErrorDialogs() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    _set_error_mode(_OUT_TO_STDERR);
    // Only the newer run-time libraries report an abort, and only they have the switch for it.
    unsigned (*setAbortBehavior)(unsigned flags, unsigned mask);
    if (Sys_BindSymbol(GetModuleHandleA("ucrtbase.dll"), "_set_abort_behavior", setAbortBehavior)) {
        setAbortBehavior(0, _CALL_REPORTFAULT);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE previousInstance, LPSTR arguments, int) {
    if (previousInstance) return 0;
    RaisePriority();
    Program_InstallHooks();

    static char commandLine[kMaxStringChars];
    B_strncpyz(commandLine, arguments);
    char consoleTitle[kMaxSystemPath];
    int x, y;
    const bool positionGiven = Com_PreScanStartupArgs(commandLine, consoleTitle, &x, &y);

    if (Com_IsHeadless()) {
        SuppressErrorDialogs();
    } else {
        Sys_OpenSystemConsole(consoleTitle, x, y, positionGiven);
        Sys_SetConsoleFrameRunner([] { Com_RunFrame(false); });
        SetErrorMode(SEM_FAILCRITICALERRORS);
    }
    Sys_InstallCrashHandler();
    Com_Startup(commandLine);
    Com_RunMainLoop();
}
