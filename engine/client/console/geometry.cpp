/*
 * Works out where the input row, the text area, the popup and the scrollbars lie, afresh on each
 * call, from the shared console state. Vertical places hang from the input row, which hangs from
 * the bottom of the drawn panel, so the text and the popup move with it. Con_PopupGeometry also
 * brings the popup up to date and records whether it is shown, and Con_ClampPointer stores the
 * pointer it has corrected.
 */
#include "engine/client/console/geometry.h"

#include "engine/client/console/console_cvars.h"
#include "engine/client/input/keys.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cvar/cvar.h"

namespace {

constexpr float kThinScrollbar = 3;
constexpr float kScrollbarHoverGrowth = 5;
constexpr float kShortestThumb = 18;
constexpr float kScrollbarZoneWidth = 18;
constexpr float kScrollbackBarMargin = 3;
/// How far the zone of the scrollback's bar reaches beyond the panel.
constexpr float kScrollbackZoneOverhang = 2;
constexpr int kFewestRowsForScrollbar = 4;

constexpr float kPopupPadding = 2;
constexpr float kPopupGap = 4;
constexpr float kPopupBarMargin = 4;
constexpr float kPopupBarRoom = 15;
constexpr float kPopupBarTextGap = 3;
constexpr int kNarrowestPopupColumns = 8;
constexpr int kColumnsBesidePopup = 6;

constexpr float kPointerStartMargin = 12;

float Columns(int count) { return static_cast<float>(count * console.layout.character.width); }
float Rows(int count) { return static_cast<float>(count * console.layout.character.height); }
float PanelRight() { return console.layout.left + console.layout.width; }

float Fraction(float part, int whole) { return B_ClampFloat(0, 1, part / static_cast<float>(whole)); }

/// `shown` is the share of the content that is in sight, and `position` how far down that is.
Scrollbar MakeScrollbar(const ScreenRect& zone, float right, float hover, float shown, float position) {
    // The right edge stays put, so a hovered bar grows to the left: 3 pixels wide at hover 0, 8 at
    // hover 1.
    const float width = kThinScrollbar + kScrollbarHoverGrowth * hover;
    const ScreenRect track = {right - width, zone.y, width, zone.height};
    // The thumb is at least 18 pixels high, but no higher than its track. On a 200 pixel track a
    // share of 0.05 would give 10 and is raised to 18. That leaves 182 to travel, so position 0.5
    // puts the thumb 91 below the top.
    const float thumbHeight = std::min(std::max(kShortestThumb, shown * track.height), track.height);
    return {track, {track.x, track.y + (track.height - thumbHeight) * position, width, thumbHeight}, zone};
}

// Counts bytes, with the separator only where there is a value: a 3 byte name with a 1 byte value
// needs 3 + 3 + 1 = 7, which the minimum raises to 8.
int WidestPopupEntry() {
    size_t widest = kNarrowestPopupColumns;
    for (int i = 0; i < console.popup.Count(); ++i) {
        const std::string& name = console.popup.Candidate(i);
        const std::optional<std::string_view> value = Con_PopupValue(name);
        widest = std::max(widest, name.size() + (value ? kPopupSeparator.size() + value->size() : 0));
    }
    return static_cast<int>(widest);
}

ScreenRect PopupFrame(bool scrolls) {
    const int room = static_cast<int>(console.layout.width / Columns(1)) - kColumnsBesidePopup;
    const int columns = std::min(WidestPopupEntry(), std::max(kNarrowestPopupColumns, room));
    const float width = Columns(columns + 2) + (scrolls ? kPopupBarRoom : 0);
    const float height = Rows(console.popup.Rows()) + 2 * kPopupPadding;
    // Starts at the input text and shifts left to keep a column free on the right. The left limit
    // is applied afterwards, so it wins when both cannot hold.
    const float x = std::min(Con_InputOrigin().x, PanelRight() - Columns(1) - width);
    return {std::max(x, console.layout.left + Columns(1)), std::max(0.0f, Con_InputRow().y - height - kPopupGap), width,
            height};
}

/// The height that the pointer may move in: what was drawn, or before the first drawing what is about to be.
float PointerRoom() {
    if (console.visibleHeight > 0) return static_cast<float>(console.visibleHeight);
    const auto videoHeight = static_cast<float>(clVideo.config.videoHeight);
    const float height = videoHeight * console.openFraction;
    return CL_KeyCatcherHas(kKeyCatchConsole) ? std::max(height, videoHeight / 2) : height;
}

}  // namespace

// The inverse of the thumb's placement in MakeScrollbar: 91 below the top of a 200 pixel track
// with an 18 pixel thumb gives 0.5.
float Scrollbar::FractionAt(float y) const { return B_ClampFloat(0, 1, (y - track.y) / (track.height - thumb.height)); }

ScreenRect Con_InputRow() {
    const ConsoleLayout& layout = console.layout;
    return {layout.left, static_cast<float>(console.visibleHeight) - Rows(layout.headerRows), layout.width, Rows(1)};
}

Vec2 Con_InputOrigin() { return {console.layout.left + Columns(2), Con_InputRow().y}; }

// The extra row is the one cut off at the top. At 245 pixels, with 12 pixel rows and 2 header
// rows, 20 - 2 + 1 gives 19 rows for the 221 pixels above the input row.
int Con_TextRows() {
    return std::max(1, console.visibleHeight / console.layout.character.height - console.layout.headerRows + 1);
}

ScreenRect Con_TextAreaRect() {
    const float bottom = Con_InputRow().y, top = std::max(0.0f, bottom - Rows(Con_TextRows()));
    return {console.layout.left, top, console.layout.width, bottom - top};
}

std::optional<Scrollbar> Con_ScrollbackScrollbar() {
    const int lowest = Con_LowestDisplay(), range = console.text.Current() - lowest;
    // With a range of zero there is nowhere to scroll to, and the position below would be divided
    // by it.
    if (range == 0 || static_cast<float>(console.visibleHeight) <= Rows(kFewestRowsForScrollbar)) return std::nullopt;
    const ScreenRect area = Con_TextAreaRect();
    const float zoneLeft = PanelRight() + kScrollbackZoneOverhang - kScrollbarZoneWidth;
    return MakeScrollbar({zoneLeft, area.y, kScrollbarZoneWidth, area.height}, PanelRight() - kScrollbackBarMargin,
                         console.scrollbarHover,
                         Fraction(static_cast<float>(console.layout.pageRows), console.text.Filled()),
                         Fraction(console.smoothDisplay - static_cast<float>(lowest), range));
}

std::optional<PopupGeometry> Con_PopupGeometry() {
    console.popupShown = Con_UpdateCompletionPopup();
    if (!console.popupShown) return std::nullopt;

    const CompletionPopup& popup = console.popup;
    const int hidden = popup.Count() - popup.Rows();
    // The frame has to know of the bar beforehand, because the bar's room widens it and can so
    // shift it left.
    const ScreenRect frame = PopupFrame(hidden > 0);
    PopupGeometry geometry = {
        frame, {frame.x, frame.y + kPopupPadding, frame.width - Columns(1), Rows(popup.Rows())}, {}};
    if (hidden > 0) {
        const ScreenRect zone = {frame.Right() - kScrollbarZoneWidth, geometry.rows.y, kScrollbarZoneWidth,
                                 geometry.rows.height};
        geometry.scrollbar = MakeScrollbar(zone, frame.Right() - kPopupBarMargin, console.popupHover,
                                           Fraction(static_cast<float>(popup.Rows()), popup.Count()),
                                           Fraction(static_cast<float>(popup.FirstRow()), hidden));
        geometry.rows.width = geometry.scrollbar->track.x - kPopupBarTextGap - frame.x;
    }
    return geometry;
}

// The view points at the cvar's own text, not at a copy, so use it before the cvar can change. An
// empty value appears as a pair of quotes.
std::optional<std::string_view> Con_PopupValue(const std::string& name) {
    const CvarRecord* cvar = Cvar_Find(name);
    if (!cvar) return std::nullopt;
    if (Cvar_IsSecret(name)) return kCvarSecretShown;
    return *cvar->text ? cvar->text : "\"\"";
}

Vec2 Con_ClampPointer() {
    const float height = PointerRoom();
    const float startY = height > 1 ? height / 2 : static_cast<float>(clVideo.config.videoHeight) / 4;
    const Vec2 pointer = console.pointer.value_or(Vec2{PanelRight() - kPointerStartMargin, startY});
    console.pointer = {B_ClampFloat(console.layout.left, PanelRight() - 1, pointer.x),
                       B_ClampFloat(0, std::max(height - 1, 0.0f), pointer.y)};
    return *console.pointer;
}
