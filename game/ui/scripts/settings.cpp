/*
 * Turns a choice made in a menu into the engine cvars and console commands that carry it out.
 * UI_ApplySetting finds the row of kSettings with the given name and hands the integer value of
 * that cvar to the row's function, which writes the cvars that depend on it. The two entry points
 * after it bypass the table and work mainly through console commands.
 */
#include "base/text/text.h"
#include "game/menu/controls/key_binding.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/scripts/actions.h"

namespace {

constexpr float kMousePitch = 0.022f;

// Ignores its argument and reads "rate" itself. A rate of 5000 or more gives 30 packets and a
// duplication of 1, 4500 gives 15 and 2, and 3000 gives 15 and 1.
void SuitPacketsToRate(int) {
    constexpr float kFastRate = 5000;
    constexpr float kMediumRate = 4000;
    const float rate = UI_SysCvarFloat("rate");
    UI_SysSetCvar("cl_maxpackets", rate >= kFastRate ? "30" : "15");
    UI_SysSetCvar("cl_packetdup", rate >= kMediumRate && rate < kFastRate ? "2" : "1");
}

// A depth of 32 leaves the stencil bits as they are, 0 and 16 set them to 0, and other values
// change nothing.
void SuitDepthToColourBits(int bits) {
    if (bits == 32) {
        UI_SysSetCvar("r_depthbits", "24");
    } else if (bits == 0 || bits == 16) {
        UI_SetCvarInt("r_depthbits", bits);
        UI_SysSetCvar("r_stencilbits", "0");
    }
}

struct Setting {
    std::string_view name;
    /// Takes the value of the cvar of that name.
    void (*apply)(int value);
};

constexpr Setting kSettings[] = {
    {"ui_SetName", [](int) { UI_SysSetCvar("name", UI_CvarValueText("ui_Name").text); }},
    {"ui_GetName", [](int) { UI_SysSetCvar("ui_Name", UI_CvarValueText("name").text); }},
    {"ui_setRate", SuitPacketsToRate},
    {"r_colorbits", SuitDepthToColourBits},
    {"ui_mousePitch", [](int inverted) { UI_SysSetCvarValue("m_pitch", inverted ? -kMousePitch : kMousePitch); }},
};

}  // namespace

// Case is ignored, and a name without a row has no effect.
void UI_ApplySetting(const char* name) {
    for (const Setting& setting : kSettings) {
        if (B_SameTextNoCase(setting.name, name)) return setting.apply(UI_CvarInt(name));
    }
}

void UI_ResetToDefaults() {
    UI_SysExecuteText("exec default.cfg\n");
    UI_SysExecuteText("cvar_restart\n");
    Menu_ResetKeyBindings();
    UI_SysSetCvar("com_introPlayed", "1");
    UI_SysExecuteText("vid_restart\n");
}

void UI_SetFullScreen(bool on) {
    UI_SetCvarInt("r_fullscreen", on);
    UI_SysExecuteText("vid_restart fast\n");
}
