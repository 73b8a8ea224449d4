/*
 * Holds the colours and pixel sizes shared by the console's window and strip, with a helper that
 * yields a brush of a given colour.
 */
#pragma once

#include <windows.h>

// The console's looks. Lengths are pixels.

constexpr COLORREF kWindowColor = RGB(8, 13, 19);
constexpr COLORREF kLogColor = RGB(34, 16, 20);
constexpr COLORREF kInputColor = RGB(43, 20, 25);
constexpr COLORREF kTextColor = RGB(222, 232, 242);
constexpr COLORREF kMutedTextColor = RGB(143, 162, 184);
constexpr COLORREF kStripColor = RGB(13, 21, 33);
constexpr COLORREF kOutlineColor = RGB(37, 56, 77);
constexpr COLORREF kStatusTextColor = RGB(88, 188, 255);
constexpr COLORREF kButtonColor = RGB(22, 34, 50);
constexpr COLORREF kPressedButtonColor = RGB(36, 56, 84);
constexpr COLORREF kDisabledButtonColor = RGB(15, 23, 34);
constexpr COLORREF kBannerColor = RGB(74, 27, 36);
// Indexed by the banner's blink phase, so there must be two entries.
constexpr COLORREF kBannerTextColors[] = {RGB(255, 210, 115), RGB(255, 142, 122)};

// This is the area inside the frame, whereas kSmallestWindow limits the whole window with its
// frame.
constexpr SIZE kClientSize = {860, 620};
constexpr SIZE kSmallestWindow = {620, 420};
constexpr int kMargin = 8;
constexpr int kStripHeight = 44;
constexpr int kInputHeight = 28;
constexpr int kBannerHeight = 30;
constexpr int kSmallestLogHeight = 32;
constexpr int kButtonHeight = 28;
constexpr int kButtonCorner = 8;
constexpr int kCopyButtonWidth = 84;
constexpr int kClearButtonWidth = 92;
constexpr int kLogFontHeight = 18;
constexpr int kStripFontHeight = 15;

/// The device context's own brush, set to a colour; it needs no creating and no freeing.
inline HBRUSH SolidBrush(HDC dc, COLORREF color) {
    // A device context has one such brush colour, so a second call also recolours the brush got
    // from the first. Draw with one colour before asking for the next.
    SetDCBrushColor(dc, color);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}
