/*
 * Gathers console output and inserts it in batches into a read-only edit control. Text passes
 * through the converter into pending, and from there into the control on a timer tick, when
 * pending would grow too large, or at once during start-up. The length member mirrors how much
 * text the control holds, and insertions are placed by it. Characters typed into the log go on to
 * the input line.
 */
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "abi/common/limits.h"
#include "engine/common/frame/run_state.h"
#include "engine/platform/system/console_text.h"
#include "engine/platform/win32/system/console/controls.h"

namespace {

constexpr WPARAM kWantedLimit = 65536;
constexpr size_t kMaxPending = kMaxPrintChars - 2;
constexpr int kFewestLinesToHalve = 4;
constexpr UINT kShownFlushMsec = 25;
constexpr UINT kHiddenFlushMsec = 100;
constexpr WPARAM kControlC = 3;

struct Log {
    HWND control;
    size_t length;
    size_t limit;
    ConsoleTextConverter converter;
    std::string pending;  ///< Output is gathered, because each insertion into the control is slow.
    bool flushTimerRuns;
    bool scrollTimerRuns;
} state;

LRESULT Send(UINT message, WPARAM first = 0, LPARAM second = 0) {
    return SendMessageA(state.control, message, first, second);
}

void ReplaceRange(size_t from, size_t to, const char* text) {
    Send(EM_SETSEL, from, static_cast<LPARAM>(to));
    Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void MakeRoom(size_t needed) {
    while (state.length > 0 && state.length + needed >= state.limit) {
        const LRESULT lines = Send(EM_GETLINECOUNT);
        const size_t before = state.length;
        ReplaceRange(0, lines >= kFewestLinesToHalve ? static_cast<size_t>(Send(EM_LINEINDEX, lines / 2)) : before, "");
        state.length = static_cast<size_t>(GetWindowTextLengthA(state.control));
        // A control that did not shrink would keep this loop running for ever.
        if (state.length >= before) return;
    }
}

void Sys_ConsoleWriteLog() {
    if (state.pending.empty()) return;
    MakeRoom(state.pending.size());
    // An empty selection at the end turns the replacement into an append.
    ReplaceRange(state.length, state.length, state.pending.c_str());
    Send(EM_SCROLLCARET);
    state.length += state.pending.size();
    state.pending.clear();
}

void OnFlushTimer() {
    // Decided before the write empties pending. The timer so survives a tick that had output and
    // stops at the first one that finds none, which spares restarting it during steady output.
    state.flushTimerRuns = !state.pending.empty();
    if (!state.flushTimerRuns) KillTimer(state.control, kFlushTimer);
    Sys_ConsoleWriteLog();
}

void SetScrolling(bool scrolling) {
    // Setting a running timer again would restart its wait, so a quick run of scroll messages
    // could hold off the server's frames.
    if (scrolling && !state.scrollTimerRuns) Console_StartFrameTimer(state.control, kScrollTimer);
    if (!scrolling) KillTimer(state.control, kScrollTimer);
    state.scrollTimerRuns = scrolling;
}

LRESULT CALLBACK LogProcedure(HWND window, UINT message, WPARAM first, LPARAM second, UINT_PTR, DWORD_PTR) {
    switch (message) {
        case WM_CONTEXTMENU: return 0;
        case WM_CHAR:
            // Ctrl+C stays with the control, which copies the selection.
            if (first == kControlC) break;
            ConsoleInput_Type(first, second);
            return 0;
        case WM_VSCROLL: SetScrolling(LOWORD(first) != SB_ENDSCROLL); break;
        case WM_CAPTURECHANGED: SetScrolling(reinterpret_cast<HWND>(second) == window); break;
        case WM_TIMER:
            if (first == kFlushTimer) OnFlushTimer();
            if (first == kScrollTimer) Console_RunTimedFrame();
            break;
    }
    return DefSubclassProc(window, message, first, second);
}

}  // namespace

HWND ConsoleLog_Create(HWND parent, HFONT font) {
    constexpr DWORD kStyle = WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_NOHIDESEL | ES_AUTOVSCROLL;
    state = {Console_CreateControl(parent, WC_EDITA, "", kStyle, kLogId, font, LogProcedure)};
    Send(EM_SETLIMITTEXT, kWantedLimit);
    // The limit is read back, because the control decides what it really grants.
    state.limit = static_cast<size_t>(Send(EM_GETLIMITTEXT));
    return state.control;
}

void ConsoleLog_Forget() { state = {}; }

void Sys_ConsoleAppend(const char* text) {
    if (!state.control) return;
    const std::string converted = state.converter.Convert(text);
    // Flushing first keeps the batch within bounds. A single text that is too long by itself is
    // still added and then written at once below.
    if (state.pending.size() + converted.size() > kMaxPending) Sys_ConsoleWriteLog();
    state.pending += converted;

    // No messages are pumped during start-up, so no timer would tick.
    if (!Com_FullyInitialized() || state.pending.size() > kMaxPending) {
        Sys_ConsoleWriteLog();
        UpdateWindow(state.control);
    } else if (!state.flushTimerRuns) {
        // A failed SetTimer leaves the flag false, so the next append tries again.
        state.flushTimerRuns =
            SetTimer(state.control, kFlushTimer, Console_IsShown() ? kShownFlushMsec : kHiddenFlushMsec, nullptr);
    }
}

void Sys_ConsoleClearLog() {
    SetWindowTextA(state.control, "");
    UpdateWindow(state.control);
    state.length = 0;
    state.converter = {};
    state.pending.clear();
}

void ConsoleLog_Scroll(int steps, bool pages) {
    const WPARAM up = pages ? SB_PAGEUP : SB_LINEUP;
    const WPARAM down = pages ? SB_PAGEDOWN : SB_LINEDOWN;
    for (int left = std::abs(steps); left > 0; --left) Send(EM_SCROLL, steps < 0 ? up : down);
}

void ConsoleLog_ShowEnd() {
    Send(EM_SETSEL, state.length, static_cast<LPARAM>(state.length));
    Send(EM_SCROLLCARET);
}

void ConsoleLog_CopyAll() {
    // Output still waiting for the timer belongs in the copy too.
    Sys_ConsoleWriteLog();
    const std::string text = Console_TextOf(state.control);
    if (!OpenClipboard(state.control)) return;
    EmptyClipboard();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (void* bytes = block ? GlobalLock(block) : nullptr) {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // Once the clipboard accepts the block it owns it, so the block is freed here only after a
        // refusal.
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
}
