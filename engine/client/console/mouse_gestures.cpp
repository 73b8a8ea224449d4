/*
 * Turns pointer positions and mouse buttons into scrollbar drags, text selections, completion
 * picks and drag and drop. A press of the first button stores a gesture in console.drag, and every
 * pointer update then goes through Con_MouseDrag, which acts on that gesture. The release takes
 * the gesture out again and either drops the carried text or treats a press that never moved far
 * enough as a click. Con_UpdatePointer repeats the drag without any movement and ends it once the
 * button is no longer held.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/client/console/console_input.h"
#include "engine/client/console/geometry.h"
#include "engine/client/console/painter.h"
#include "engine/client/input/keys.h"
#include "engine/client/state/client_static.h"
#include "engine/common/keys/keys.h"

namespace {

// Compared with the larger of the two axes: 3 across and 3 down is still a click, 4 along either
// one starts a drag.
constexpr float kTextDragThreshold = 4;
// A full fade takes 1 / 0.012, about 83 msec.
constexpr float kHoverFadePerMsec = 0.012f;

/// The character boundary that is nearest to the pointer.
int Con_PointToInputCursor(Vec2 pointer) {
    const EditLine& line = console.input;
    const ConsolePainter painter(console.layout.character);
    const float x = pointer.x - Con_InputOrigin().x;
    const TextRange view = EditLine_View(line);
    for (int position = view.start, next; position < view.end; position = next) {
        next = EditLine_CharacterStep(line, position, 1);
        // The middle of a character decides: one that spans 16 to 24 gives its left boundary for x
        // = 19 and its right one for x = 20. Stepping by whole characters keeps the result out of
        // the middle of a UTF-8 sequence.
        if (x < (painter.OffsetInLine(line, position) + painter.OffsetInLine(line, next)) / 2) return position;
    }
    return view.end;
}

// Rows count upward from the input row. While older text is displayed, the lowest row holds a
// marker instead of text, so a pointer there counts as one row higher. The text starts one
// character in from the left: with a width of 8 and left at 0, x = 20 is column 1. Clamp takes
// care of points outside the text.
ScrollbackPoint Con_PointToScrollback(Vec2 pointer) {
    const ConsoleMetrics& character = console.layout.character;
    const bool markerShown = console.display != console.text.Current();
    const int row = static_cast<int>(Con_InputRow().y - pointer.y - 1) / character.height;
    const int column = static_cast<int>(pointer.x - console.layout.left) / character.width - 1;
    return console.text.Clamp({console.display - std::max(row, markerShown ? 1 : 0), column});
}

void Con_SetDisplayFraction(float fraction) {
    const int lowest = Con_LowestDisplay();
    console.display =
        lowest + static_cast<int>(std::lround(fraction * static_cast<float>(console.text.Current() - lowest)));
    Con_Fixup();
    console.smoothDisplay = static_cast<float>(console.display);
}

std::optional<Scrollbar> PopupScrollbar() {
    const std::optional<PopupGeometry> popup = Con_PopupGeometry();
    return popup ? popup->scrollbar : std::nullopt;
}

// The bar is looked up anew on each call because it can vanish during a drag, in which case
// nothing scrolls. grabOffset is the pointer's distance from the top of the thumb, so subtracting
// it gives where that top belongs.
void DragThumb(Vec2 pointer) {
    const bool ofPopup = console.drag.gesture == Gesture::kPopupThumb;
    const std::optional<Scrollbar> bar = ofPopup ? PopupScrollbar() : Con_ScrollbackScrollbar();
    if (!bar) return;
    const float fraction = bar->FractionAt(pointer.y - console.drag.grabOffset);
    if (!ofPopup) return Con_SetDisplayFraction(fraction);
    CompletionPopup& popup = console.popup;
    // The last possible first row is Count() - Rows(): with 20 candidates in 8 rows that is 12,
    // and a fraction of 0.5 scrolls to row 6.
    popup.ScrollTo(static_cast<int>(std::lround(fraction * static_cast<float>(popup.Count() - popup.Rows()))));
}

// The payload is copied once, when the pointer passes the threshold, and later calls only move the
// drop position.
void DragText(Vec2 pointer) {
    ConsoleDrag& drag = console.drag;
    if (drag.gesture == Gesture::kPendingTextDrag) {
        const Vec2 moved = pointer - drag.start;
        if (std::max(std::fabs(moved.x), std::fabs(moved.y)) < kTextDragThreshold) return;
        drag.payload =
            drag.fromInput ? EditLine_Slice(console.input, Con_InputSelection()) : Con_ScrollbackSelectionText();
        // No more than the line could take.
        drag.payload.resize(std::min(drag.payload.size(), kEditLineSize - 1));
        // With nothing to carry the gesture ends here, so Release neither drops text nor handles
        // the press as a click.
        drag.gesture = drag.payload.empty() ? Gesture::kNone : Gesture::kTextDrag;
    }
    // Cleared on every call, so that letting go outside the input row drops nothing.
    drag.dropPosition.reset();
    if (drag.gesture == Gesture::kTextDrag && Con_InputRow().Contains(pointer)) {
        drag.dropPosition = Con_PointToInputCursor(pointer);
    }
}

// Also runs each frame with an unmoved pointer, so every case must tolerate being repeated at the
// same position.
void Con_MouseDrag() {
    const Vec2 pointer = Con_ClampPointer();
    switch (console.drag.gesture) {
        case Gesture::kNone: break;
        case Gesture::kScrollbackThumb:
        case Gesture::kPopupThumb: DragThumb(pointer); break;
        case Gesture::kSelectInput: Con_SetInputCursor(Con_PointToInputCursor(pointer), true); break;
        case Gesture::kSelectScrollback: console.selection.end = Con_PointToScrollback(pointer); break;
        case Gesture::kPendingTextDrag:
        case Gesture::kTextDrag: DragText(pointer); break;
    }
}

// Grabbed on the thumb, the bar keeps its place under the pointer; pressed beside it, the thumb
// centres on the pointer. For a thumb at y = 100 with height 40, a press at 110 stores an offset
// of 10, and one at 200 stores 20, aiming the top at 180. console.drag must be set before
// DragThumb, which reads it.
bool PressScrollbar(const std::optional<Scrollbar>& bar, Gesture gesture, Vec2 pointer) {
    if (!bar || !bar->zone.Contains(pointer)) return false;
    const float offset = pointer.y - bar->thumb.y;
    const bool onThumb = offset >= 0 && offset < bar->thumb.height;
    console.drag = {.gesture = gesture, .grabOffset = onThumb ? offset : bar->thumb.height / 2};
    DragThumb(pointer);
    return true;
}

// Takes every press inside the frame, so none reaches the text behind it. A press below the last
// row picks that row.
bool PressPopup(Vec2 pointer) {
    const std::optional<PopupGeometry> popup = Con_PopupGeometry();
    if (!popup) return false;
    if (PressScrollbar(popup->scrollbar, Gesture::kPopupThumb, pointer)) return true;
    if (!popup->frame.Contains(pointer)) return false;
    const int row = static_cast<int>(pointer.y - popup->rows.y) / console.layout.character.height;
    console.popup.Select(console.popup.FirstRow() + std::min(row, console.popup.Rows() - 1));
    Con_AcceptCompletion();
    return true;
}

// A press inside the selection leaves the cursor alone, since the selection may be about to be
// dragged; movement or Release settles which it was. The selection's end is exclusive, so a press
// there starts a new one.
void PressInput(Vec2 pointer, bool shift) {
    const int position = Con_PointToInputCursor(pointer);
    const TextRange selection = Con_InputSelection();
    if (!shift && position >= selection.start && position < selection.end) {
        console.drag = {.gesture = Gesture::kPendingTextDrag, .start = pointer, .fromInput = true};
        return;
    }
    Con_SetInputCursor(position, shift);
    console.drag.gesture = Gesture::kSelectInput;
}

void PressScrollback(Vec2 pointer, bool shift) {
    const ScrollbackPoint point = Con_PointToScrollback(pointer);
    ScrollbackSelection& selection = console.selection;
    if (!shift && point >= selection.First() && point < selection.Last()) {
        console.drag = {.gesture = Gesture::kPendingTextDrag, .start = pointer};
        return;
    }
    console.inputAnchor = kNoAnchor;
    selection.end = point;
    // Shift extends from the old anchor only if the scrollback already had the focus, so this test
    // must come before the focus is set.
    if (!shift || console.focus != ConsoleFocus::kScrollback) selection.Collapse();
    console.focus = ConsoleFocus::kScrollback;
    console.drag.gesture = Gesture::kSelectScrollback;
}

// The first area that claims the press wins. The popup is asked first because it can lie over the
// others.
void Press(Vec2 pointer) {
    console.drag = {};
    if (PressPopup(pointer) || PressScrollbar(Con_ScrollbackScrollbar(), Gesture::kScrollbackThumb, pointer)) return;
    if (Con_InputRow().Contains(pointer)) return PressInput(pointer, Key_IsPressed(kKeyShift));
    if (Con_TextAreaRect().Contains(pointer)) PressScrollback(pointer, Key_IsPressed(kKeyShift));
}

// Each run of tabs and line breaks becomes one blank: "a\r\n\tb" arrives as "a b". The first break
// is swapped for a blank, and the others are still control characters and get skipped. The empty
// range at the cursor inserts without replacing anything, even in overwrite mode. Insertion stops
// at the first character that is refused.
void Con_InsertDroppedText(std::string_view text, int position) {
    Con_SetInputCursor(position, false);
    bool afterBreak = false;
    while (!text.empty()) {
        std::string_view character = EditLine_TakeCharacter(text);
        const bool isBreak = character == "\t" || character == "\n" || character == "\r";
        if (isBreak && !afterBreak) character = " ";
        afterBreak = isBreak;
        if (EditLine_IsControl(character)) continue;
        if (!Con_EditInput({console.input.cursor, console.input.cursor}, character)) return;
    }
}

// Text from the input line is moved, not copied, and a drop on the selection or at either of its
// ends changes nothing. The payload is a copy, so it outlives the removal.
void Drop(const ConsoleDrag& drag) {
    int position = *drag.dropPosition;
    if (drag.fromInput) {
        const TextRange moved = Con_InputSelection();
        if (position >= moved.start && position <= moved.end) return;
        Con_EditInput(moved, "");
        // The position was measured before the removal: moving bytes 2 to 5 to position 9 inserts
        // them at 6.
        if (position > moved.end) position -= moved.end - moved.start;
    }
    Con_InsertDroppedText(drag.payload, position);
}

// A drag still pending was a click, and it acts at the point of the press rather than where the
// pointer is now.
void Release() {
    const ConsoleDrag drag = std::exchange(console.drag, {});
    if (drag.dropPosition) Drop(drag);
    if (drag.gesture != Gesture::kPendingTextDrag) return;
    if (drag.fromInput) return Con_SetInputCursor(Con_PointToInputCursor(drag.start), false);
    console.selection.anchor = console.selection.end = Con_PointToScrollback(drag.start);
}

// The bar stays lit while its thumb is dragged, even when the pointer has left its zone.
void FadeHover(float& hover, const std::optional<Scrollbar>& bar, Gesture dragging) {
    const bool over =
        bar && console.pointer && (bar->zone.Contains(*console.pointer) || console.drag.gesture == dragging);
    const float step = kHoverFadePerMsec * static_cast<float>(clStatic.realFrameTime);
    hover = B_ClampFloat(0, 1, over ? hover + step : hover - step);
}

}  // namespace

void Con_UpdatePointer() {
    // Covers a release that never reached Con_MouseButton: the gesture is discarded without
    // dropping its text.
    if (!Key_IsPressed(kKeyMouse1)) console.drag = {};
    // Text that arrives moves the thumb under a pointer that stands still.
    if (CL_KeyCatcherHas(kKeyCatchConsole)) Con_MouseDrag();
    FadeHover(console.scrollbarHover, Con_ScrollbackScrollbar(), Gesture::kScrollbackThumb);
    FadeHover(console.popupHover, PopupScrollbar(), Gesture::kPopupThumb);
}

// Claims all five mouse buttons, though only the first one does anything.
bool Con_MouseButton(int key, bool down) {
    if (key < kKeyMouse1 || key > kKeyMouse5) return false;
    if (key == kKeyMouse1) down ? Press(Con_ClampPointer()) : Release();
    return true;
}

// The step is added to the clamped position, while the sum is stored unclamped; Con_MouseDrag
// clamps again before using it.
void Con_MouseMove(int dx, int dy) {
    console.pointer = Con_ClampPointer() + Vec2{static_cast<float>(dx), static_cast<float>(dy)};
    Con_MouseDrag();
}

void Con_PointerMoveTo(int x, int y) {
    console.pointer = {static_cast<float>(x), static_cast<float>(y)};
    Con_MouseDrag();
}
