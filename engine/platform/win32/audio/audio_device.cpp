// Chooses between WASAPI and DirectSound, and falls back from the first to the second.

#include <utility>

#include "base/text/text.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/audio/output.h"

namespace {

// Windows 8 and 8.1 both report major version 6, so a greater number means Windows 10 or later.
constexpr DWORD kWindows8Major = 6;

/// Left open at exit: by then the system has ended the feeding thread.
AudioOutput* output;
// Borrowed from the caller of SNDDMA_OpenDevice until the device closes. Reopen needs it, together
// with the rate and the window.
SoundDmaState* openRing;
int wantedRate;
HWND gameWindow;
// True while a successful CoInitialize still has to be balanced by CoUninitialize.
bool ownsCom;

void CloseOutput() {
    // The output goes first, because it holds a reference to the ring state that is cleared next.
    delete std::exchange(output, nullptr);
    if (openRing) *openRing = {};
}

bool OpenWasapi() {
    output = SNDDMA_OpenWasapi(*openRing, wantedRate).release();
    // A failed attempt may have filled in part of the ring state, which must not reach the next
    // driver.
    if (!output) CloseOutput();
    return output != nullptr;
}

bool OpenDirectSound() {
    output = SNDDMA_OpenDirectSound(*openRing, wantedRate, gameWindow).release();
    if (!output) CloseOutput();
    return output != nullptr;
}

void ReleaseCom() {
    if (std::exchange(ownsCom, false)) CoUninitialize();
}

bool StartCom() {
    ReleaseCom();
    const HRESULT result = CoInitialize(nullptr);
    ownsCom = SUCCEEDED(result);
    // COM already runs on this thread under another model. It can be used, but this call took no
    // reference, so ownsCom stays false and ReleaseCom leaves COM alone.
    if (result == RPC_E_CHANGED_MODE) {
        Com_DeveloperPrintf("Windows audio: reusing COM initialized with another apartment model\n");
        return true;
    }
    if (!ownsCom) Com_ConsolePrintf("^3Windows audio: COM initialization is unavailable (HRESULT 0x%08lx)\n", result);
    return ownsCom;
}

void Reopen() {
    CloseOutput();
    Com_DeveloperPrintf("WASAPI: restart due to device configuration changes\n");
    if (OpenWasapi()) return;
    Com_ConsolePrintf("^3WASAPI: device reopen failed; trying DirectSound fallback\n");
    if (OpenDirectSound()) return;
    Com_ConsolePrintf("^3Windows audio device recovery failed; scheduling a full sound restart\n");
    // Until the queued restart runs, output is null: the position reads 0 and painting is refused.
    Cbuf_AddText("snd_restart\n");
}

}  // namespace

bool SNDDMA_SystemMajorAbove6() {
    // Asks ntdll itself, since the ordinary version calls may report an older Windows to a program
    // whose manifest does not name the newer one. If the function is not found, the system counts
    // as older.
    LONG(WINAPI * getVersion)(OSVERSIONINFOW*) = nullptr;
    OSVERSIONINFOW version = {sizeof(version)};
    return Sys_BindSymbol(GetModuleHandleW(L"ntdll"), "RtlGetVersion", getVersion) && getVersion(&version) == 0 &&
           version.dwMajorVersion > kWindows8Major;
}

bool SNDDMA_OpenDevice(SoundDmaState& ring, int rate, void* window) {
    const CvarRecord* driver = Cvar_Register(
        {nullptr, "s_driver", SNDDMA_SystemMajorAbove6() ? "wasapi" : "dsound", kCvarArchiveIfChanged | kCvarLatched,
         "Specify sound subsystem in win32 environment:\n dsound - DirectSound\n wasapi - WASAPI\n"});
    if (!StartCom()) return false;
    openRing = &ring;
    wantedRate = rate;
    gameWindow = static_cast<HWND>(window);

    if (B_SameTextNoCase(driver->text, "wasapi")) {
        if (OpenWasapi()) return true;
        Com_ConsolePrintf("^3WASAPI initialization failed; trying DirectSound fallback\n");
    }
    if (OpenDirectSound()) return true;
    Com_DeveloperPrintf("Failed\n");
    // The failed attempts have already cleared the ring state, so only the borrowed pointer and
    // COM are left to give up.
    openRing = nullptr;
    ReleaseCom();
    return false;
}

void SNDDMA_CloseDevice() {
    Com_DeveloperPrintf("Shutting down sound system\n");
    // The output's interfaces have to be released before COM is shut down.
    CloseOutput();
    openRing = nullptr;
    ReleaseCom();
}

int SNDDMA_CurrentPosition() {
    // Device changes are acted on here, in the caller's thread, and not in the notification that
    // reports them. Reopening deletes the output, so this must not be called between
    // SNDDMA_BeginPainting and SNDDMA_EndPainting.
    if (output && output->WantsReopening()) Reopen();
    return output ? output->Position() : 0;
}

PaintAccess SNDDMA_BeginPainting() { return output ? output->BeginPainting() : PaintAccess::kNotNow; }

// Valid only after SNDDMA_BeginPainting has returned kGranted, which implies an open output.
void SNDDMA_EndPainting() { output->EndPainting(); }

void SNDDMA_WindowActivated(void* window) {
    // Kept even without an output or under WASAPI, because a later fallback to DirectSound needs
    // the current window.
    gameWindow = static_cast<HWND>(window);
    if (output && !output->WindowActivated(gameWindow)) SNDDMA_CloseDevice();
}
