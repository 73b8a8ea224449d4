#pragma once

#include <optional>

#include "engine/client/console/console_state.h"
#include "engine/client/screen/drawing.h"

// Where the console's parts lie, in window pixels: for drawing them and for pointing at them.

struct Scrollbar {
    ScreenRect track;
    ScreenRect thumb;
    ScreenRect zone;  ///< Where the pointer counts as being on it.

    /// How far down the thumb would be, in 0..1, with its top at `y`.
    float FractionAt(float y) const;
};

struct PopupGeometry {
    ScreenRect frame;
    ScreenRect rows;  ///< Without the scrollbar.
    std::optional<Scrollbar> scrollbar;
};

ScreenRect Con_InputRow();
/// Where the text of the input line begins.
Vec2 Con_InputOrigin();
int Con_TextRows();
ScreenRect Con_TextAreaRect();

/// Nothing while all the text fits.
std::optional<Scrollbar> Con_ScrollbackScrollbar();
/// Nothing while there is no popup to show.
std::optional<PopupGeometry> Con_PopupGeometry();

/// What the popup shows beside a name; nothing unless it is a cvar's.
std::optional<std::string_view> Con_PopupValue(const std::string& name);
constexpr std::string_view kPopupSeparator = " = ";

/// Places the pointer if need be, and keeps it on the console.
Vec2 Con_ClampPointer();
/// Once a drawn frame: fades the scrollbars in and out, and follows the mouse button.
void Con_UpdatePointer();
