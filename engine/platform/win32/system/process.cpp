#include <windows.h>

#include <malloc.h>
#include <wincrypt.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "abi/common/version.h"
#include "base/text/format.h"
#include "engine/common/common_cvars.h"
#include "engine/common/error.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/hooks.h"
#include "engine/platform/system.h"
#include "engine/platform/system/native.h"
#include "engine/platform/win32/system/clock.h"
#include "engine/platform/win32/system/console/console.h"
#include "engine/platform/win32/system/wide_text.h"

const SystemTraits kSystem = {
    .pathSeparator = '\\', .pathsIgnoreCase = true, .librarySuffix = ".dll", .archName = "winnt"};

namespace {

/// Waits for a message and handles it. False for the one that asks the program to quit.
bool DispatchOneMessage() {
    MSG message;
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) return false;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

}  // namespace

void Sys_TerminateProcess() {
    Sys_RestoreTimerResolution();
    SetUnhandledExceptionFilter(nullptr);
    Sys_CloseSystemConsole();
    std::exit(EXIT_SUCCESS);
}

void Sys_FatalError(const char* format, ...) {
    char message[sizeof(EngineError::message)];
    ZARN_FORMAT_INTO(message, format);
    // Without a console window there is nothing that the user could read, or close.
    if (!Sys_HasConsoleWindow()) {
        Sys_WriteStdHandle(StdHandle::kError, message);
        Sys_WriteStdHandle(StdHandle::kError, "\n");
        Sys_RestoreTimerResolution();
        std::exit(EXIT_FAILURE);
    }

    static bool clientWasShutDown;
    if (!std::exchange(clientWasShutDown, true)) Com_Client().Shutdown(message, true);
    Sys_ConsoleOutput(message);
    Sys_ConsoleOutput("\n");
    Sys_ShowFatalBanner(message);
    Sys_ShowConsole(kConsoleShown, true);
    Sys_RestoreTimerResolution();
    while (DispatchOneMessage()) continue;
    // The fatal error has already shut down all that a quit would.
    Sys_TerminateProcess();
}

void Sys_PumpWindowMessages() {
    if (!Com_IsDedicated() && Com_Client().Exists()) return Com_Client().PumpWindowMessages();
    for (MSG waiting; PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE);) {
        if (!DispatchOneMessage()) return Com_RequestQuit();
    }
}

Choice Sys_ShowChoiceBox(const char* caption, const char* text) {
    wchar_t wideCaption[128];
    wchar_t wideText[2048];
    if (Com_IsHeadless() || !text || !*text) return Choice::kContinue;
    if (!Sys_WidenText(caption && *caption ? caption : kProductName, wideCaption) || !Sys_WidenText(text, wideText)) {
        return Choice::kContinue;
    }
    constexpr UINT kStyle = MB_CANCELTRYCONTINUE | MB_DEFBUTTON2 | MB_ICONWARNING | MB_TASKMODAL | MB_SETFOREGROUND;
    switch (MessageBoxW(static_cast<HWND>(Com_Client().NativeWindow()), wideText, wideCaption, kStyle)) {
        case IDTRYAGAIN: return Choice::kTryAgain;
        case IDCANCEL: return Choice::kCancel;
        default: return Choice::kContinue;
    }
}

void Sys_WriteStdHandle(StdHandle which, const char* text) {
    const HANDLE handle = GetStdHandle(which == StdHandle::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (!handle || handle == INVALID_HANDLE_VALUE) return;
    for (DWORD written; *text; text += written) {
        if (!WriteFile(handle, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr) || written == 0) return;
    }
}

int Sys_ProcessId() { return static_cast<int>(GetCurrentProcessId()); }

bool Sys_ProcessIsRunning(int id) {
    if (id <= 0) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    // A process of another user may refuse to be opened, but it is there.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD exitCode = 0;
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

uint64_t Sys_ProcessAffinity() {
    DWORD_PTR process, system;
    return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? process : 0;
}

bool Sys_ApplyProcessAffinity(uint64_t mask) {
    return SetProcessAffinityMask(GetCurrentProcess(), static_cast<DWORD_PTR>(mask));
}

void Sys_ReturnFreedMemory() { _heapmin(); }

std::optional<uint64_t> Native_AvailableMemory() {
    MEMORYSTATUSEX status{.dwLength = sizeof(status)};
    return GlobalMemoryStatusEx(&status) ? std::optional<uint64_t>(status.ullAvailPhys) : std::nullopt;
}

bool Sys_SecureRandomBytes(std::span<uint8_t> out) {
    HCRYPTPROV provider;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return false;
    const bool filled = CryptGenRandom(provider, static_cast<DWORD>(out.size()), out.data());
    CryptReleaseContext(provider, 0);
    return filled;
}
