/*
 * Registers the console's settings and fills conCvars with pointers to their records, through
 * which the other console code reads them. Most come from one table, but the opening speed has two
 * names and is registered by hand, so that a value configured under either one reaches both.
 * Con_RegisterCvars must run before Con_SyncSpeedCvars, which follows both speed records without
 * testing them and keeps them equal from then on.
 */
#include "engine/client/console/console_cvars.h"

#include <string>

#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"

// A global without an initialiser, so its pointers start as null and stay so until
// Con_RegisterCvars. Code that can run earlier has to test them.
ConsoleCvars conCvars;

namespace {

constexpr CvarFlags kSaved = kCvarArchiveIfChanged;

// Each row names the pointer that receives its record. The two speed settings are left out because
// their common value must be settled before they are registered.
constexpr CvarSpec kCvars[] = {
    {&conCvars.autoClear, "con_autoClear", "1", kSaved,
     "Enable/disable clearing console input text when console is closed."},
    {&conCvars.scale, "con_scale", "1", kSaved, "Console font size scale.", FloatRange("0.5", "8")},
    {&conCvars.scaleUniform, "con_scaleUniform", "1", kSaved,
     "Use retail height-derived 768-reference scaling for console font metrics instead of native pixel sizing.",
     kBooleanRange},
    {&conCvars.screenExtents, "con_screenExtents", "0", kSaved,
     "Console display extents:\n 0 - use the full screen width\n 1 - keep the console display in centered 4:3 space",
     kBooleanRange},
    {&conCvars.access, "com_allowConsole", "1", kCvarArchive | kCvarProtected | kCvarUserSetting,
     "Brask Live console access:\n 0 - the console key needs Ctrl+Alt held, toggleconsole is refused\n"
     " 1 - the console key and toggleconsole both work\n"
     " 2 - the console key is an ordinary key, toggleconsole is refused"},
    {&conCvars.height, "con_height", "0.5", kCvarProtected | kCvarUserSetting,
     "Fraction of the screen height the open console covers.", FloatRange("0.1", "1")},
    {&conCvars.timestamps, "con_timestamps", "0", kSaved | kCvarProtected,
     "Show Brask Live style elapsed-time prefixes on console lines."},
    {&conCvars.scrollLines, "con_scrollLines", "8", kSaved,
     "Number of console lines scrolled per step, clamped to the current visible console page.",
     IntegerRange("1", "256")},
    {&conCvars.backgroundStyle, "con_backgroundStyle", "1", kSaved,
     "Console background style:\n 0 - legacy textured background\n 1 - flat shaded background", kBooleanRange},
    {&conCvars.backgroundColor, "con_backgroundColor", "24 0 0", kSaved,
     "Console background RGB color as R G B values from 0-255. Empty keeps the style default or legacy cl_conColor "
     "fallback."},
    {&conCvars.backgroundOpacity, "con_backgroundOpacity", "0.8", kSaved, "Console background opacity from 0 to 1.",
     FloatRange("0", "1")},
    {&conCvars.scrollSmooth, "con_scrollSmooth", "1", kSaved,
     "Smoothly animate console scrollback and new line movement.", kBooleanRange},
    {&conCvars.scrollSmoothSpeed, "con_scrollSmoothSpeed", "72", kSaved,
     "Console smooth scrolling speed in lines per second.", FloatRange("1", "240")},
    {&conCvars.completionPopup, "con_completionPopup", "1", kSaved,
     "Show the live console completion popup while typing. Disable to keep classic Tab completion behavior.",
     kBooleanRange},
    {&conCvars.autoSay, "con_autoSay", "0", kSaved,
     "Implicitly treat slashless console input as say text while in-game. Disabled by default so bare input executes "
     "as a command.",
     kBooleanRange},
    {&conCvars.sayRaw, "con_sayRaw", "0", kSaved,
     "Use quoted raw console input for in-game plain-text say chat instead of legacy cmd say tokenization. Disabled "
     "by default.",
     kBooleanRange},
    {&conCvars.showClock, "con_showClock", "0", kSaved,
     "Show the current system time in the console header:\n 0 - off\n 1 - 24-hour clock\n 2 - 12-hour AM/PM clock",
     IntegerRange("0", "2")},
    {&conCvars.showVersion, "con_showVersion", "1", kSaved,
     "Show the console version string in the bottom-right header area.", kBooleanRange},
    {&conCvars.lineColor, "con_lineColor", "255 0 0", kSaved,
     "Console separator and scrollback marker RGB color as R G B values from 0-255."},
    {&conCvars.versionColor, "con_versionColor", "255 0 0", kSaved,
     "Console version and clock text RGB color as R G B values from 0-255."},
    {&conCvars.fade, "con_fade", "0", kSaved,
     "Fade console background and text in and out while opening or closing the console.", kBooleanRange},
};

/// What a configuration file has set under either name.
std::string ConfiguredSpeed() {
    // The newer name wins when both are set, and empty text counts as not set. With only
    // scr_conspeed at "5" the result is "5"; with con_speed at "4" as well it is "4".
    for (const char* name : {"con_speed", "scr_conspeed"}) {
        if (*Cvar_TextOf(name)) return Cvar_TextOf(name);
    }
    return "3";
}

}  // namespace

void Con_RegisterCvars() {
    // Must be read before the registrations below. Once con_speed has its default of "3" it is no
    // longer empty, and a value set only under the older name would be passed over. The string is
    // a copy, so it does not depend on the records while they change.
    const std::string speed = ConfiguredSpeed();
    conCvars.speed = Cvar_Register({nullptr, "con_speed", "3", kSaved, "Console opening/closing scroll speed."});
    conCvars.legacySpeed =
        Cvar_Register({nullptr, "scr_conspeed", "3", kCvarNoCompletion, "Deprecated alias for con_speed."});
    // Stored under both names, so the pair starts out equal and the first Con_SyncSpeedCvars finds
    // nothing to copy.
    for (const CvarRecord* cvar : {conCvars.speed, conCvars.legacySpeed}) Cvar_Store(cvar->name, speed.c_str());
    Cvar_RegisterAll(kCvars);
}

// Needs no test for the case that nothing changed: con_speed is then the source, the texts are the
// same and nothing is stored. When both have changed, the older name wins. Setting scr_conspeed to
// 6 thus gives con_speed 6.
void Con_SyncSpeedCvars() {
    CvarRecord* from = conCvars.legacySpeed->modified ? conCvars.legacySpeed : conCvars.speed;
    CvarRecord* to = from == conCvars.speed ? conCvars.legacySpeed : conCvars.speed;
    if (!B_SameText(from->text, to->text)) Cvar_Store(to->name, from->text);
    // Cleared after the copy and on both, so that the copy itself is not taken for a new change at
    // the next call.
    from->modified = to->modified = false;
}
