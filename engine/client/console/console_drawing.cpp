/*
 * Draws the console over the frame, or the chat prompt when the console is closed during play.
 * Con_DrawConsole picks one of them, after bringing the layout up to date. Con_DrawSolidConsole
 * stores the visible height in `console`, and the panel, header, text, input and scrollbar are
 * placed from that and from the layout. They are painted from back to front, so their order
 * decides what covers what. Console parts are measured in real pixels, while the chat box is given
 * in the virtual 640-wide screen.
 */
#include <cmath>

#include "abi/common/version.h"
#include "base/text/format.h"
#include "engine/client/console/chat_field.h"
#include "engine/client/console/console.h"
#include "engine/client/console/console_cvars.h"
#include "engine/client/console/geometry.h"
#include "engine/client/console/painter.h"
#include "engine/client/download/background_download.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/clock.h"
#include "engine/common/cvar/cvar.h"

namespace {

constexpr float kSeparatorHeight = 2;
// In columns, between the marks that show that the view is scrolled back.
constexpr int kMarkerSpacing = 4;
constexpr float kDropCaretWidth = 2;
constexpr float kPointerSize = 32;
// Parts of an arrow as offsets from its tip, drawn when there is no cursor image.
constexpr ScreenRect kPointerArrow[] = {{0, 0, 3, 13}, {0, 0, 10, 3}, {3, 3, 3, 3}, {6, 6, 3, 3}, {3, 10, 7, 3}};

constexpr Color kChangedValueColor = {1, 0.84f, 0.46f, 0.98f};
constexpr Color kChangedValueBoxColor = kChangedValueColor.WithAlpha(0.14f);
constexpr Color kCandidateColor = kColorWhite.WithAlpha(0.95f);
// In a narrower popup the value is left out and the name gets the whole row.
constexpr size_t kFewestColumnsForValue = 7;

constexpr Color kChatBoxColor = {0, 0, 0, 0.6f};
constexpr Color kChatTextColor = {1, 0.8f, 0, 1};
constexpr int kDefaultChatTop = 413;

// The colour comes from con_backgroundColor if that can be read, then from cl_conColor, then from
// the style: black for flat, white for textured. The opacity multiplies the alpha of whichever was
// chosen.
void DrawPanel(const ConsolePainter& painter) {
    const bool flat = conCvars.backgroundStyle->integer == kBackgroundFlat;
    Color color = Con_ParseColor(clCvars.conColor->text, flat ? kColorBlack : kColorWhite, true);
    color = Con_ParseColor(conCvars.backgroundColor->text, color);
    color.a *= conCvars.backgroundOpacity->value;

    const ScreenRect panel = {console.layout.left, 0, console.layout.width, static_cast<float>(console.visibleHeight)};
    painter.Picture(panel, color, flat ? clVideo.shaders.white : clVideo.shaders.consoleBackground);
    // Lies just below the panel, so the console covers two pixels more than its visible height.
    painter.Fill({panel.x, panel.height, panel.width, kSeparatorHeight}, Con_LineColor());
}

const char* ClockText() {
    CalendarTime now;
    Com_WallClock(&now);
    if (conCvars.showClock->integer == kClock24Hours) return B_FormatTemp("%02d:%02d", now.hour, now.minute);
    // Hours 0 and 12 both leave a remainder of 0 and are shown as 12: 0:05 becomes "12:05 AM" and
    // 13:05 becomes "1:05 PM".
    return B_FormatTemp("%d:%02d %s", now.hour % 12 ? now.hour % 12 : 12, now.minute, now.hour < 12 ? "AM" : "PM");
}

// The version stands at the right of the input row and the clock one row below it. The download's
// progress is at the left of the bottom row.
void DrawHeader(const ConsolePainter& painter) {
    const Color color = Con_ParseColor(conCvars.versionColor->text, Con_LineColor());
    const ScreenRect row = Con_InputRow();
    const auto drawRight = [&](std::string_view text, float y) {
        painter.Text({row.Right() - painter.Columns(text.size()), y}, text, color);
    };
    if (conCvars.showVersion->integer) drawRight(kProductVersion, row.y);
    if (conCvars.showClock->integer) drawRight(ClockText(), row.Bottom());
    painter.Text({row.x + painter.CharWidth(), static_cast<float>(console.visibleHeight) - row.height},
                 Com_DL_ProgressText(), B_TextColor(kTextCyan));
}

void DrawSelectedPart(const ConsolePainter& painter, Vec2 at, int line) {
    const ScrollbackPoint first = std::max(console.selection.First(), {line, 0});
    const ScrollbackPoint last = std::min(console.selection.Last(), {line, console.text.Width()});
    if (first >= last) return;
    painter.Fill(
        {at.x + painter.Columns(first.column), at.y, painter.Columns(last.column - first.column), painter.CharHeight()},
        Con_SelectionColor());
}

void DrawScrollback(const ConsolePainter& painter) {
    const float bottomLine = std::ceil(console.smoothDisplay);
    int line = static_cast<int>(bottomLine);
    Vec2 at = {console.layout.left + painter.CharWidth(),
               Con_InputRow().y + (bottomLine - console.smoothDisplay - 1) * painter.CharHeight()};

    // While scrolled back, the lowest row holds the marks in place of its text, and the text goes
    // on with the line above.
    if (console.display != console.text.Current()) {
        for (int column = 0; column < console.text.Width(); column += kMarkerSpacing) {
            painter.Text({at.x + painter.Columns(column), at.y}, "^", Con_LineColor());
        }
        at.y -= painter.CharHeight();
        --line;
    }
    // One row more than fits, because a row can be partly visible during a slide.
    for (int row = 0; row <= Con_TextRows() && line >= console.text.Oldest(); ++row, --line) {
        // The drawn position may still be beyond the newest line, for instance after the text was
        // cleared. Such rows stay empty but take their space.
        if (line <= console.text.Current()) {
            DrawSelectedPart(painter, at, line);
            painter.Row(at, console.text.Line(line));
        }
        at.y -= painter.CharHeight();
    }
}

// `hover` runs from 0 to 1 and blends between the resting and the highlighted look. No bar is
// passed when there is nothing to scroll.
void Con_DrawScrollbar(const ConsolePainter& painter, const std::optional<Scrollbar>& bar, float hover) {
    if (!bar) return;
    painter.Fill(bar->track, Con_LineColor().WithAlpha(Lerp(0.14f, 0.22f, hover)));
    painter.Fill(bar->thumb, Con_Highlight(Lerp(0.18f, 0.48f, hover), Lerp(0.6f, 0.8f, hover)));
}

/// At the right end of the row. Returns the columns that it leaves for the name.
size_t DrawCandidateValue(const ConsolePainter& painter, const ScreenRect& row, const std::string& name,
                          size_t columns) {
    const std::optional<std::string_view> whole = Con_PopupValue(name);
    if (!whole || columns < kFewestColumnsForValue) return columns;
    // Cut so that separator and value use at most columns - 1, which leaves the name at least one.
    // With 20 columns they take up to 19, and the rest is returned for the name.
    const std::string_view value = whole->substr(0, columns - kPopupSeparator.size() - 1);
    const size_t used = kPopupSeparator.size() + value.size();
    const float x = row.Right() - painter.Columns(used);

    const bool changed = Cvar_FlagsOf(name.c_str()) & kCvarDiffersFromDefault;
    if (changed) {
        // Begins half a character before the separator and stays one pixel clear of the row's top
        // and bottom.
        const float boxLeft = x - painter.CharWidth() / 2;
        painter.Fill({boxLeft, row.y + 1, row.Right() - boxLeft, row.height - 2}, kChangedValueBoxColor);
    }
    const Color color = changed ? kChangedValueColor : Con_Highlight(0.42f, 0.72f);
    painter.Text({x, row.y}, kPopupSeparator, color);
    painter.Text({x + painter.Columns(kPopupSeparator.size()), row.y}, value, color);
    return columns - used;
}

void Con_DrawCompletionPopup(const ConsolePainter& painter) {
    const std::optional<PopupGeometry> geometry = Con_PopupGeometry();
    if (!geometry) return;
    painter.Fill(geometry->frame, kColorBlack);
    for (const ScreenRect& edge : geometry->frame.Edges()) painter.Fill(edge, Con_Highlight(0.25f, 0.7f));
    Con_DrawScrollbar(painter, geometry->scrollbar, console.popupHover);

    const CompletionPopup& popup = console.popup;
    ScreenRect row = geometry->rows;
    row.height = painter.CharHeight();
    // One column is taken off because names are drawn one character in: a row of 200 pixels with
    // 8-pixel characters has 24. The lower limit of 1 keeps a very narrow row from giving a
    // negative number, which size_t cannot hold.
    const auto columns = static_cast<size_t>(std::max(1.0f, row.width / painter.CharWidth() - 1));
    // Only the candidates scrolled into view are drawn; `index` counts in the whole list.
    for (int index = popup.FirstRow(); index < popup.FirstRow() + popup.Rows(); ++index, row.y += row.height) {
        if (index == popup.Selected())
            painter.Fill({row.x + 1, row.y, row.width - 1, row.height}, Con_Highlight(0.55f, 0.85f));
        const std::string& name = popup.Candidate(index);
        const size_t room = DrawCandidateValue(painter, row, name, columns);
        painter.Text({row.x + painter.CharWidth(), row.y}, std::string_view(name).substr(0, room), kCandidateColor);
    }
}

// The selection is filled before the text so that the letters stay readable on it. The popup comes
// last because it covers what lies around the input.
void Con_DrawInput(const ConsolePainter& painter) {
    const Vec2 at = Con_InputOrigin();
    // Goes through the painter, since a position in the text is not the same as a column on
    // screen.
    const auto xOf = [&](int position) { return at.x + painter.OffsetInLine(console.input, position); };
    painter.Text({at.x - painter.CharWidth(), at.y}, "]", kColorWhite);
    if (const TextRange selection = Con_InputSelection(); !selection.Empty()) {
        const float left = xOf(selection.start);
        painter.Fill({left, at.y, xOf(selection.end) - left, painter.CharHeight()}, Con_SelectionColor());
    }
    painter.Line(at, console.input, kColorWhite);
    // Set only while dragged text hovers over the input; marks where it would land.
    if (const std::optional<int> drop = console.drag.dropPosition) {
        painter.Fill({xOf(*drop), at.y, kDropCaretWidth, painter.CharHeight()}, Con_SelectionColor().WithAlpha(0.9f));
    }
    Con_DrawCompletionPopup(painter);
}

// The image is centred on the pointer, whereas the built-in arrow has its tip there. The arrow is
// drawn twice, first as a shadow one pixel down and to the right.
void Con_DrawPointer(const ConsolePainter& painter) {
    const Vec2 pointer = Con_ClampPointer();
    if (const ShaderHandle image = clVideo.shaders.menuCursor) {
        const ScreenRect centred = {pointer.x - kPointerSize / 2, pointer.y - kPointerSize / 2, kPointerSize,
                                    kPointerSize};
        return painter.Picture(centred, kColorWhite, image);
    }
    const auto drawArrow = [&](Vec2 tip, const Color& color) {
        for (const ScreenRect& part : kPointerArrow)
            painter.Fill({tip.x + part.x, tip.y + part.y, part.width, part.height}, color);
    };
    drawArrow(pointer + Vec2{1, 1}, kColorBlack.WithAlpha(0.35f));
    drawArrow(pointer, Con_Highlight(0.65f, 0.95f));
}

void Con_DrawSolidConsole(float fraction) {
    // A fraction of 0.5 on a 1080-pixel screen gives 540. Less than one pixel draws nothing and
    // leaves the stored height as it was.
    const auto height = static_cast<int>(static_cast<float>(clVideo.config.videoHeight) * std::min(fraction, 1.0f));
    if (height < 1) return;
    // The renderer may lack this function, so the pointer is tested before the call.
    if (clRenderer.RE_FinishBloom) clRenderer.RE_FinishBloom();
    // Must be set before the pointer update and the drawing, which take their positions from it.
    console.visibleHeight = height;
    Con_UpdatePointer();

    // With con_fade, text and background reach full strength at half the screen: a fraction of
    // 0.25 gives an alpha of 0.5.
    const ConsolePainter painter(console.layout.character, conCvars.fade->integer ? std::min(2 * fraction, 1.0f) : 1);
    const bool open = CL_KeyCatcherHas(kKeyCatchConsole);
    DrawPanel(painter);
    DrawHeader(painter);
    DrawScrollback(painter);
    // The input disappears as soon as the console starts to close, but stays while disconnected,
    // where the console fills the screen.
    if (open || clStatic.state == CONN_DISCONNECTED) Con_DrawInput(painter);
    Con_DrawScrollbar(painter, Con_ScrollbackScrollbar(), console.scrollbarHover);
    if (open) Con_DrawPointer(painter);
    CL_ResetDrawColor();
}

// Zero or less stands for no answer, so the client game cannot place the prompt at 0.
float AskClientGame(CGameEntry question, int fallback) {
    const int answer = CL_CallCGame(question);
    return static_cast<float>(answer > 0 ? answer : fallback);
}

void Con_DrawChatPrompt() {
    if (!CL_KeyCatcherHas(kKeyCatchChat) || CL_KeyCatcherHas(kKeyCatchUi | kKeyCatchWebUi)) return;
    const float top = AskClientGame(CGameEntry::kChatFieldTop, kDefaultChatTop);
    const float right = AskClientGame(CGameEntry::kChatFieldWidth, kVirtualScreenWidth);
    // With the default top of 413, the box reaches from 410 to 432 in virtual units.
    SCR_FillRect({6, top - 3, right - 12, 22}, kChatBoxColor);

    const ConsolePainter painter(ConsoleMetrics::AtScale(clVideo.renderScale));
    const ScreenRect origin = SCR_AdjustFrom640({8, top, 0, 0});
    const std::string_view prompt = chatField.team ? "say team:" : "say:";
    painter.Text({origin.x, origin.y}, prompt, kChatTextColor);
    const float afterPrompt = origin.x + painter.Columns(prompt.size());
    // The typed text starts two columns past the prompt's length, counted from the console's left
    // edge, but no earlier than the prompt's own end. For "say:" that is column 6 of the layout or
    // four columns after the prompt's start, whichever is further right.
    const float x = std::max(console.layout.left + painter.Columns(prompt.size() + 2), afterPrompt);
    painter.Line({x, origin.y}, chatField.line, kChatTextColor);
    CL_ResetDrawColor();
}

}  // namespace

// Disconnected and without a menu, the console fills the screen however far it has slid. Otherwise
// it is drawn while any part of it is open, and the chat prompt appears only once it is fully
// closed. The layout is checked first because both use it.
void Con_DrawConsole() {
    Con_CheckResize();
    if (clStatic.state == CONN_DISCONNECTED && !CL_KeyCatcherHas(kKeyCatchUi | kKeyCatchClientGame | kKeyCatchWebUi)) {
        Con_DrawSolidConsole(1);
    } else if (console.openFraction > 0) {
        Con_DrawSolidConsole(console.openFraction);
    } else if (clStatic.state == CONN_ACTIVE) {
        Con_DrawChatPrompt();
    }
}
