/*
 * Draws the status strip and its two buttons by subclassing a static control. As the buttons'
 * parent, the strip receives their drawing and click messages, and it answers clicks by copying or
 * clearing the log. A new status text is merely stored and the strip invalidated, so the drawing
 * waits for the next WM_PAINT.
 */
#include <windows.h>

#include <commctrl.h>

#include "base/text/format.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/system/console/controls.h"
#include "engine/platform/win32/system/console/theme.h"

namespace {

/// What the two buttons and their margins take at the strip's right end.
constexpr int kButtonsWidth = kCopyButtonWidth + kClearButtonWidth + 3 * kMargin;

struct Strip {
    HWND control;
    HWND copyButton;
    HWND clearButton;
    HFONT font;
    char status[256];
} state;

void DrawLabel(HDC dc, const char* text, RECT area, COLORREF color, UINT format) {
    const HGDIOBJ previous = SelectObject(dc, state.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next character.
    DrawTextA(dc, text, -1, &area, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, previous);
}

void Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(state.control, &paint);
    RECT area;
    GetClientRect(state.control, &area);
    FillRect(dc, &area, SolidBrush(dc, kStripColor));
    const RECT border{0, 0, area.right, 1};
    FillRect(dc, &border, SolidBrush(dc, kOutlineColor));

    const bool hasStatus = state.status[0] != '\0';
    // The buttons and margins take 84 + 92 + 3 * 8 = 200 pixels, so in a strip 844 wide the text
    // runs from 8 to 644.
    DrawLabel(dc, hasStatus ? state.status : "System console ready",
              {kMargin, 0, area.right - kButtonsWidth, area.bottom}, hasStatus ? kStatusTextColor : kMutedTextColor,
              DT_END_ELLIPSIS);
    EndPaint(state.control, &paint);
}

void DrawButton(const DRAWITEMSTRUCT& button) {
    const HDC dc = button.hDC;
    const RECT& area = button.rcItem;
    const bool disabled = button.itemState & ODS_DISABLED;
    const COLORREF face = disabled                          ? kDisabledButtonColor
                          : button.itemState & ODS_SELECTED ? kPressedButtonColor
                                                            : kButtonColor;

    // The rounded corners leave bits of the rectangle uncovered, and these must look like the
    // strip.
    FillRect(dc, &area, SolidBrush(dc, kStripColor));
    // Saving the context lets one call put back both the brush and the pen that the button's owner
    // had selected.
    const int saved = SaveDC(dc);
    SelectObject(dc, SolidBrush(dc, face));
    SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, kOutlineColor);
    RoundRect(dc, area.left, area.top, area.right, area.bottom, kButtonCorner, kButtonCorner);
    RestoreDC(dc, saved);
    DrawLabel(dc, Console_TextOf(button.hwndItem).c_str(), area, disabled ? kMutedTextColor : kTextColor, DT_CENTER);
}

void LayOutButtons(int stripWidth) {
    constexpr int kTop = (kStripHeight - kButtonHeight) / 2;
    // In a strip 844 wide, Clear starts at 844 - 8 - 92 = 744 and Copy at 744 - 8 - 84 = 652.
    // These sums must agree with kButtonsWidth, or the status text would run under the buttons.
    const int clearLeft = stripWidth - kMargin - kClearButtonWidth;
    MoveWindow(state.clearButton, clearLeft, kTop, kClearButtonWidth, kButtonHeight, TRUE);
    MoveWindow(state.copyButton, clearLeft - kMargin - kCopyButtonWidth, kTop, kCopyButtonWidth, kButtonHeight, TRUE);
    InvalidateRect(state.control, nullptr, FALSE);
}

LRESULT CALLBACK StripProcedure(HWND window, UINT message, WPARAM first, LPARAM second, UINT_PTR, DWORD_PTR) {
    switch (message) {
        case WM_PAINT: Paint(); return 0;
        case WM_DRAWITEM: DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(second)); return TRUE;
        case WM_SIZE: LayOutButtons(LOWORD(second)); return 0;
        case WM_LBUTTONDOWN: ConsoleInput_Focus(); return 0;
        case WM_COMMAND:
            if (LOWORD(first) == kCopyButtonId) ConsoleLog_CopyAll();
            if (LOWORD(first) == kClearButtonId) Sys_ConsoleClearLog();
            // A click moves the focus to the button; this gives it back, so that typing goes on in
            // the input line.
            ConsoleInput_Focus();
            return 0;
        // With the handle gone, Sys_ConsoleStatusLine returns early instead of touching a dead
        // window.
        case WM_DESTROY: state.control = nullptr; break;
    }
    return DefSubclassProc(window, message, first, second);
}

}  // namespace

HWND ConsoleStrip_Create(HWND parent, HFONT font) {
    state = {.font = font};
    // Without SS_NOTIFY a static control lets clicks fall through to its parent. WS_CLIPCHILDREN
    // keeps the strip's own painting off the buttons.
    state.control = Console_CreateControl(parent, WC_STATICA, "", SS_NOTIFY | WS_CLIPCHILDREN, 0, font, StripProcedure);
    state.copyButton = Console_CreateControl(state.control, WC_BUTTONA, "Copy All", BS_OWNERDRAW, kCopyButtonId, font);
    state.clearButton =
        Console_CreateControl(state.control, WC_BUTTONA, "Clear Log", BS_OWNERDRAW, kClearButtonId, font);
    return state.control;
}

void ConsoleStrip_DisableClear() { EnableWindow(state.clearButton, FALSE); }

void Sys_ConsoleStatusLine(const char* format, ...) {
    if (!state.control) return;
    ZARN_FORMAT_INTO(state.status, format);
    InvalidateRect(state.control, nullptr, FALSE);
}
