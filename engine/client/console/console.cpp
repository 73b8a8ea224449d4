/*
 * Keeps the console's state and changes it: printed text goes into the scrollback, the view
 * scrolls and slides, and the layout follows the video size and the settings. The functions share
 * the global `console`, where `display` is the line that the view rests on and `smoothDisplay` is
 * the drawn position that follows it. Code that moves the view sets `display` freely and then
 * calls Con_Fixup, which brings it back into range. Text may arrive before Con_Init, so the
 * printing path has to cope with settings that are still null.
 */
#include "engine/client/console/console.h"

#include <cmath>

#include "base/text/format.h"
#include "base/text/path.h"
#include "engine/client/client.h"
#include "engine/client/console/chat_field.h"
#include "engine/client/console/console_cvars.h"
#include "engine/client/console/console_state.h"
#include "engine/client/console/geometry.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/console/completion.h"
#include "engine/common/files/files.h"
#include "engine/common/files/paths.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"
#include "engine/webui/webui.h"

ConsoleState console;

namespace {

constexpr Vec2 kFullSizeCharacter = {12, 24};
constexpr float kDefaultScale = 0.5f;
constexpr float kReferenceHeight = 768;
/// The prompt takes one column, and the margin another.
constexpr int kReservedColumns = 2;
/// What stays in sight when a page is turned.
constexpr int kPageOverlap = 2;
constexpr std::string_view kConsoleOnlyMark = "[skipnotify]";
/// Closer than this, in lines, the drawn position simply takes the display's.
constexpr float kSmallestSmoothStep = 0.01f;
/// Lines a second, for as long as con_scrollSmoothSpeed is not registered.
constexpr float kDefaultSmoothSpeed = 24;

// Takes null as off, which lets printing work before the settings are registered.
bool IsOn(const CvarRecord* cvar) { return cvar && cvar->integer; }

// The game clock is used only when it is asked for and above zero; otherwise the server's time is,
// with negative values shown as zero. A time of 83456 ms gives "[1:23.456] ". Minutes are not
// carried into hours.
void AppendTimestamp() {
    const int gameClock = conCvars.timestamps->integer == kTimestampsGameClock ? CL_CGameClock() : 0;
    const int msec = std::max(gameClock > 0 ? gameClock : clActive.serverTime, 0);
    const int seconds = msec / 1000;
    char prefix[32];
    B_Format(prefix, "[%d:%02d.%03d] ", seconds / 60, seconds % 60, msec % 1000);
    console.text.Append(prefix);
}

// With con_scale 1, a render scale of 1 and a 1920 by 1080 picture, the scale is 0.5 * 1080 / 768
// = 0.703, which makes characters 8 by 17 pixels. That leaves 1920 / 8 - 2 = 238 columns, before
// the limit of the widest line.
ConsoleLayout MakeLayout() {
    const int videoHeight = clVideo.config.videoHeight;
    float scale = conCvars.scale->value * kDefaultScale * clVideo.renderScale;
    if (conCvars.scaleUniform->integer) scale *= static_cast<float>(videoHeight) / kReferenceHeight;

    ConsoleLayout layout;
    layout.character = ConsoleMetrics::AtScale(scale);
    const auto videoWidth = static_cast<float>(clVideo.config.videoWidth);
    // The margins are used only if some width remains between them, so layout.width cannot become
    // zero or negative through centring.
    const bool centred = conCvars.screenExtents->integer && clVideo.biasX > 0 && videoWidth > 2 * clVideo.biasX;
    layout.left = centred ? clVideo.biasX : 0;
    layout.width = videoWidth - 2 * layout.left;
    const int columns = static_cast<int>(layout.width) / layout.character.width - kReservedColumns;
    layout.columns = std::clamp(columns, 1, Scrollback::kWidestLine);
    // Clock and version are drawn below each other, so showing both takes one more row.
    layout.headerRows = conCvars.showClock->integer && conCvars.showVersion->integer ? 3 : 2;
    // A page is measured against half the screen, whatever con_height says. At 1080 pixels with
    // 17-pixel characters and two header rows it has 1080 / 34 - 2 + 1 = 30 rows.
    layout.pageRows = std::max(1, videoHeight / (2 * layout.character.height) - layout.headerRows + 1);
    return layout;
}

// The line must be brought into range first, or the drawn position would be set to one that does
// not exist.
void JumpToDisplay() {
    Con_Fixup();
    console.smoothDisplay = static_cast<float>(console.display);
}

// Drops what the mouse, the selection and the popup have left behind, so that the console opens
// afresh. The typed text is not touched.
void ResetInteraction() {
    console.selection.Collapse();
    console.focus = ConsoleFocus::kInput;
    console.inputAnchor = kNoAnchor;
    console.popup.Reset();
    console.popupShown = false;
    console.pointer.reset();
    console.drag = {};
    console.scrollbarHover = console.popupHover = 0;
}

// Moves by at most `step` and stops exactly at the target: from 0 toward 0.5 with a step of 0.2 it
// gives 0.2, 0.4, 0.5. The step must not be negative, because std::clamp needs its lower bound to
// be no higher than its upper.
float Approach(float value, float target, float step) { return std::clamp(target, value - step, value + step); }

/// Eases the drawn position toward the display line, unless it is too far off to be worth a slide.
void ScrollSmoothly(float seconds) {
    const auto target = static_cast<float>(console.display);
    const float highest = static_cast<float>(console.layout.pageRows + console.text.Current() + 1);
    const bool slides = IsOn(conCvars.scrollSmooth) && console.smoothDisplay >= 0 && console.smoothDisplay <= highest &&
                        std::fabs(target - console.smoothDisplay) >= kSmallestSmoothStep;
    if (!slides) {
        console.smoothDisplay = target;
        return;
    }
    // At least one line a second, which also keeps the step given to Approach from being negative.
    const float speed =
        conCvars.scrollSmoothSpeed ? std::max(1.0f, conCvars.scrollSmoothSpeed->value) : kDefaultSmoothSpeed;
    console.smoothDisplay = Approach(console.smoothDisplay, target, speed * seconds);
}

/// Marks the settings that shape the layout as seen.
void ForgetLayoutChanges() {
    for (CvarRecord* cvar :
         {conCvars.scale, conCvars.scaleUniform, conCvars.screenExtents, conCvars.showClock, conCvars.showVersion}) {
        cvar->modified = false;
    }
}

// The page constant is tested before the sign. Any other count of zero or less means
// con_scrollLines, limited to a page so that no line is skipped unseen.
int LinesToScroll(int lines) {
    if (lines == kScrollPage) return Con_PageLines();
    return lines > 0 ? lines : std::min(conCvars.scrollLines->integer, Con_PageLines());
}

void Con_Clear_f() {
    console.text.Clear();
    console.focus = ConsoleFocus::kInput;
    console.inputAnchor = kNoAnchor;
    console.selection = {};
    JumpToDisplay();
}

// The name gets its extension before the check, so a bare "log" is checked and written as
// "log.txt". The count of two arguments includes the command itself.
void Con_Dump_f() {
    if (Cmd_CountArgs() != 2) return Com_ConsolePrintf("usage: condump <filename>\n");
    char name[256];
    Cmd_ArgTextToBuffer(1, name);
    B_AddMissingExtension(name, ".txt");
    if (const char* extension = ""; !FS_IsSafeExtension(name, false, &extension)) {
        return Com_ConsolePrintf("%s: Invalid filename extension '%s'.\n", "Con_Dump_f", extension);
    }

    const ScopedFile file(FS_FOpenFileWrite(name));
    if (!file) return Com_ConsolePrintf("ERROR: couldn't open %s.\n", name);
    // The dump ends with this line.
    Com_ConsolePrintf("Dumped console text to %s.\n", name);
    const Scrollback& text = console.text;
    // From the first column of the oldest line to the end of the newest, whatever part is in view.
    const std::string dump = text.Text({text.Oldest(), 0}, {text.Current(), text.Width()}) + '\n';
    FS_Write(dump.data(), static_cast<int>(dump.size()), file.Handle());
}

void Con_DumpCompleter(const char*, int argumentNumber) {
    if (argumentNumber == 2) EditLine_CompleteFileName("", ".txt", false);
}

// Both other values of com_allowConsole refuse the command; the restriction is here and not in
// Con_ToggleConsole.
void Con_ToggleConsole_f() {
    if (conCvars.access->integer == kConsoleAllowed) return Con_ToggleConsole();
    Com_DeveloperPrintf("com_allowConsole won't allow toggleconsole command\n");
}

constexpr CommandSpec kCommands[] = {
    {"clear", Con_Clear_f},
    {"condump", Con_Dump_f, Con_DumpCompleter},
    {"toggleconsole", Con_ToggleConsole_f},
    {"messagemode", Con_MessageAll_f},
    {"messagemode2", Con_MessageTeam_f},
    {"messagemode3", Con_MessageTarget_f},
    {"messagemode4", Con_MessageAttacker_f},
};

}  // namespace

// A scale of zero or less counts as 1. The exact width is kept beside the rounded sizes, which are
// at least one pixel so that the layout can divide by them.
ConsoleMetrics ConsoleMetrics::AtScale(float scale) {
    const Vec2 size = kFullSizeCharacter * (scale > 0 ? scale : 1);
    const auto pixels = [](float exact) { return std::max(1, static_cast<int>(std::lround(exact))); };
    return {size.x, pixels(size.x), pixels(size.y)};
}

// The settings come first, since the commands read them without testing for null.
void Con_Init() {
    Con_RegisterCvars();
    EditLine_Clear(console.input);
    ResetInteraction();
    Cmd_AddCommands(kCommands);
}

void Con_Shutdown() { Cmd_DeleteCommands(kCommands); }

void Con_AppendText(const char* text) {
    std::string_view rest = text;
    if (rest.starts_with(kConsoleOnlyMark)) rest.remove_prefix(kConsoleOnlyMark.size());
    if (rest.empty() || IsOn(clCvars.noPrint)) return;

    // Has to be noted before the text is added. A view that rests on the newest line moves along
    // with new text, while one that is scrolled back stays where it is.
    const bool following = console.display == console.text.Current();
    if (IsOn(conCvars.timestamps) && console.text.AtLineStart()) AppendTimestamp();
    console.text.Append(rest);
    CL_WebHost_FeedConsoleText(rest);
    if (following) console.display = console.text.Current();
    Con_Fixup();
}

// Cheap enough to call for each frame: it returns as soon as the new layout equals the old one.
// The new layout is stored before JumpToDisplay, because Con_Fixup reads the page size from it.
void Con_CheckResize() {
    if (clVideo.config.videoWidth <= 0 || !conCvars.scale) return;
    const ConsoleLayout layout = MakeLayout();
    if (layout == console.layout) return;
    console.layout = layout;
    // Only a new width wraps the text anew, and the view then goes to the newest line. A change of
    // height alone keeps the reader's place.
    if (layout.columns != console.text.Width()) {
        console.text.SetWidth(layout.columns);
        console.display = console.text.Current();
    }
    JumpToDisplay();
    console.input.width = layout.columns;
    EditLine_SetCursor(console.input, console.input.cursor);
    ForgetLayoutChanges();
    if (console.pointer) Con_ClampPointer();
}

// The highest scrolled position is the one that still fills a page. With 100 lines filled, the
// newest being 99, and 30 rows to a page, it is 99 - 70 = 29; when everything fits in a page it is
// the newest line, and nothing scrolls.
int Con_LowestDisplay() {
    return console.text.Current() - std::max(console.text.Filled() - console.layout.pageRows, 0);
}

// Restores the rules that the rest relies on: the display line and both ends of the selection lie
// within the text, and the drawn position is near enough to slide from. It also ends a drag once
// the mouse button is up.
void Con_Fixup() {
    const Scrollback& text = console.text;
    console.display = std::clamp(console.display, Con_LowestDisplay(), text.Current());
    const bool outOfReach = console.smoothDisplay < static_cast<float>(text.Current() - text.Capacity()) ||
                            console.smoothDisplay > static_cast<float>(text.Current() + console.layout.pageRows + 1);
    if (!IsOn(conCvars.scrollSmooth) || outOfReach) console.smoothDisplay = static_cast<float>(console.display);

    ScrollbackSelection& selection = console.selection;
    selection = {text.Clamp(selection.anchor), text.Clamp(selection.end)};
    // With the focus on the input, an empty selection is parked at the newest line, so it does not
    // stay behind as text is added.
    if (console.focus == ConsoleFocus::kInput && selection.Empty())
        selection.anchor = selection.end = {text.Current(), 0};
    if (!Key_IsPressed(kKeyMouse1)) console.drag = {};
}

int Con_PageLines() { return std::max(1, console.layout.pageRows - kPageOverlap); }

void Con_PageUp(int lines) {
    console.display -= LinesToScroll(lines);
    Con_Fixup();
}

void Con_PageDown(int lines) {
    console.display += LinesToScroll(lines);
    Con_Fixup();
}

// The whole capacity is more than can be scrolled; Con_Fixup cuts it to the oldest page.
void Con_Top() { Con_PageUp(console.text.Capacity()); }

void Con_Bottom() { Con_PageDown(console.text.Capacity()); }

// con_height 0.5 and con_speed 3 move the edge by 3 * 0.016 = 0.048 of the screen in a 16 ms
// frame, so opening takes 11 frames. Real time is used, so time scaling does not change the speed.
void Con_RunConsole() {
    Con_SyncSpeedCvars();
    const float seconds = static_cast<float>(std::max(clStatic.realFrameTime, 0)) * 0.001f;
    const float target = CL_KeyCatcherHas(kKeyCatchConsole) ? conCvars.height->value : 0;
    // The absolute value keeps the step valid when con_speed is negative.
    console.openFraction = Approach(console.openFraction, target, std::fabs(conCvars.speed->value) * seconds);
    ScrollSmoothly(seconds);
}

void Con_ToggleConsole() {
    // There would be nothing behind it.
    if (clStatic.state == CONN_DISCONNECTED && CL_GetKeyCatcher() == kKeyCatchConsole) return;
    if (conCvars.autoClear->integer) EditLine_Clear(console.input);
    CL_SetKeyCatcher(CL_GetKeyCatcher() ^ kKeyCatchConsole);
    ResetInteraction();
}

// Clearing the fraction here is what skips the slide that Con_RunConsole would otherwise make. The
// input is cleared whatever con_autoClear says.
void Con_Close() {
    if (!CL_IsRunning()) return;
    EditLine_Clear(console.input);
    CL_SetKeyCatcher(CL_GetKeyCatcher() & ~kKeyCatchConsole);
    console.openFraction = 0;
    ResetInteraction();
    JumpToDisplay();
}
