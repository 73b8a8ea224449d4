#pragma once

#include <optional>
#include <string>

#include "base/math/vec2.h"
#include "engine/client/console/popup.h"
#include "engine/client/console/scrollback.h"

// What the files of this folder share.

/// The size of a character, in pixels.
struct ConsoleMetrics {
    float exactWidth = 6;
    int width = 6;
    int height = 12;

    static ConsoleMetrics AtScale(float scale);
    friend bool operator==(const ConsoleMetrics&, const ConsoleMetrics&) = default;
};

/// What follows from the video size and the settings.
struct ConsoleLayout {
    ConsoleMetrics character;
    float left = 0, width = 0;  ///< Of the panel, in pixels.
    int columns = Scrollback::kInitialWidth;
    int pageRows = 4;
    int headerRows = 2;  ///< From the input row down.

    friend bool operator==(const ConsoleLayout&, const ConsoleLayout&) = default;
};

struct ScrollbackSelection {
    ScrollbackPoint anchor, end;

    bool Empty() const { return anchor == end; }
    ScrollbackPoint First() const { return std::min(anchor, end); }
    ScrollbackPoint Last() const { return std::max(anchor, end); }
    void Collapse() { anchor = end; }
};

/// Which part of the console has the keyboard.
enum class ConsoleFocus { kInput, kScrollback };

/// What the held mouse button is doing.
enum class Gesture {
    kNone,
    kScrollbackThumb,
    kPopupThumb,
    kSelectInput,
    kSelectScrollback,
    kPendingTextDrag,  ///< Pressed on a selection, and not yet moved far.
    kTextDrag,
};

struct ConsoleDrag {
    Gesture gesture = Gesture::kNone;
    float grabOffset = 0;  ///< From the top of the thumb.
    Vec2 start = {};
    bool fromInput = false;
    std::string payload;
    std::optional<int> dropPosition;  ///< In the input line, while the pointer is over it.
};

constexpr int kNoAnchor = -1;

struct ConsoleState {
    Scrollback text;
    ConsoleLayout layout;

    int display = 0;          ///< The line on the bottom row.
    float smoothDisplay = 0;  ///< Follows it.
    float openFraction = 0;   ///< Of the screen's height.
    int visibleHeight = 0;    ///< As it was last drawn, in pixels.

    EditLine input = {.width = Scrollback::kInitialWidth};
    int inputAnchor = kNoAnchor;  ///< The input is selected from here to the cursor.
    ScrollbackSelection selection = {};
    ConsoleFocus focus = ConsoleFocus::kInput;

    CompletionPopup popup;
    bool popupShown = false;

    std::optional<Vec2> pointer;
    ConsoleDrag drag;
    float scrollbarHover = 0, popupHover = 0;  ///< 0..1
};

extern ConsoleState console;

/// The lowest value of `display`, which shows the oldest line at the top of a page.
int Con_LowestDisplay();
/// Brings the display and the selection back into the text that is kept.
void Con_Fixup();

constexpr int kScrollPage = 0;
constexpr int kScrollStep = -1;
/// By a number of lines, or by one of the two above.
void Con_PageUp(int lines);
void Con_PageDown(int lines);
void Con_Top();
void Con_Bottom();
int Con_PageLines();

TextRange Con_InputSelection();
std::string Con_ScrollbackSelectionText();
/// With `extend` the selection reaches from where it began to the new place.
void Con_SetInputCursor(int position, bool extend);
/// Replaces a part of the input line and ends its selection. False when the text does not fit.
bool Con_EditInput(TextRange range, std::string_view text);

/// Brings the popup up to date, and tells whether there is one to show.
bool Con_UpdateCompletionPopup();
/// Takes the popup's selection, and hides the popup.
void Con_AcceptCompletion();
