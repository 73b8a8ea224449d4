/*
 * Defines the console settings behind key turning, running and mouse look, and registers them from
 * one constant table. A row with a slot ties its setting to a pointer in inputCvars, and input
 * code reads the current value through that pointer at each use, so it keeps no copies that could
 * go out of date. CL_RegisterInputCvars has to run before any code that follows the pointers, such
 * as the mouse handling, which does not test them for null.
 */
#include "engine/client/input/input_cvars.h"

#include "engine/common/cvar/cvar.h"

// A global starts zeroed, so the pointers are null until registration. Its static storage also
// gives the members constant addresses, which the constexpr table below needs.
InputCvars inputCvars;

namespace {

// Used as it stands by cl_mouseSensCap and cl_viewAccel, and the base of the set below.
constexpr CvarFlags kSavedSetting = kCvarArchive | kCvarUserSetting;
// cl_mouseAccel and cl_freelook add kCvarSkipDefault on top of this.
constexpr CvarFlags kProtectedSetting = kSavedSetting | kCvarProtected;

// A row holds slot, name, default as text, flags, description and, for some, a range. The null
// slot of cl_viewAccel means that inputCvars has no pointer to it. The ranges of
// cl_mouseAccelStyle and cl_debugMove have to match the enums MouseProfile and DebugMove. The
// defaults choose the retail profile with acceleration, cap, filter and counts-per-inch conversion
// off. The default 0.022 of m_yaw and m_pitch is tied to kCentimetreAngleScale in the mouse code:
// 0.022 * 45.454544 is 1, so change them together.
constexpr CvarSpec kCvars[] = {
    {&inputCvars.yawSpeed, "cl_yawspeed", "140", kCvarArchiveIfChanged | kCvarCheat,
     "Side-to-side turning speed using keys (+left and +right)."},
    {&inputCvars.pitchSpeed, "cl_pitchspeed", "140", kCvarArchiveIfChanged | kCvarCheat,
     "Up and down pitching speed using keys (+lookup and +lookdown)."},
    {&inputCvars.angleSpeedKey, "cl_anglespeedkey", "1.5", kCvarCheat,
     "Set the speed that the direction keys (not mouse) change the view angle."},
    {&inputCvars.run, "cl_run", "1", kCvarArchiveIfChanged, "Persistent player running movement."},
    {&inputCvars.sensitivity, "sensitivity", "2", kCvarArchive, "Sets base mouse sensitivity (mouse speed).",
     FloatRange("0.1", "10")},
    {&inputCvars.ignoreMouse, "cg_ignoreMouseInput", "0", kCvarReadOnly,
     "Read-only Brask Live cgame/UI bridge flag that blocks gameplay mouse deltas while retained overlays own input."},
    {&inputCvars.accel, "cl_mouseAccel", "0", kProtectedSetting | kCvarSkipDefault,
     "Mouse acceleration amount. Negative values select Brask Live deceleration when the retail input style is "
     "active."},
    {&inputCvars.accelDebug, "cl_mouseAccelDebug", "0", kCvarNotArchived,
     "Write bounded Brask Live mouse-transform diagnostics to mouse.log."},
    {&inputCvars.freeLook, "cl_freelook", "1", kProtectedSetting | kCvarSkipDefault,
     "Allow pitching or up/down look with mouse."},
    {&inputCvars.accelStyle, "cl_mouseAccelStyle", "2", kCvarArchiveIfChanged,
     "Mouse transform profile:\n"
     " 0 - classic acceleration and delta filter\n"
     " 1 - power acceleration and delta filter\n"
     " 2 - retail counts-per-inch transform with signed acceleration, cap and view filter",
     IntegerRange("0", "2")},
    {&inputCvars.accelOffset, "cl_mouseAccelOffset", "0", kProtectedSetting,
     "Acceleration rate offset used by the power and retail mouse profiles.", FloatRange("0", "50000")},
    {&inputCvars.accelPower, "cl_mouseAccelPower", "2", kProtectedSetting,
     "Brask Live mouse acceleration exponent before the retail power-minus-one transform.", FloatRange("0", "16")},
    {&inputCvars.sensitivityCap, "cl_mouseSensCap", "0", kSavedSetting,
     "Optional upper sensitivity cap for the retail Brask Live mouse profile; zero disables the cap.",
     FloatRange("0", "1000")},
    {nullptr, "cl_viewAccel", "1.7", kSavedSetting, "Brask Live legacy joystick look acceleration exponent.",
     FloatRange("0", "8")},
    {&inputCvars.showMouseRate, "cl_showMouseRate", "0", 0,
     "Prints mouse acceleration info when 'cl_mouseAccel' has a value set (rate of mouse samples per frame)."},
    {&inputCvars.mousePitch, "m_pitch", "0.022", kCvarArchiveIfChanged,
     "Set the up and down movement distance of the player in relation to how much the mouse moves."},
    {&inputCvars.mouseYaw, "m_yaw", "0.022", kCvarArchiveIfChanged,
     "Set the speed at which the player's screen moves left and right while using the mouse."},
    {&inputCvars.mouseForward, "m_forward", "0.25", kCvarArchiveIfChanged,
     "Set the back and forth movement distance of the player in relation to how much the mouse moves."},
    {&inputCvars.mouseSide, "m_side", "0.25", kCvarArchiveIfChanged,
     "Set the strafe movement distance of the player in relation to how much the mouse moves."},
    {&inputCvars.mouseFilter, "m_filter", "0", kCvarArchiveIfChanged,
     "Mouse smoothing strength. Styles 0/1 use the legacy two-delta average; style 2 averages 1-31 completed view "
     "angles like retail Brask Live.",
     IntegerRange("0", "31")},
    {&inputCvars.countsPerInch, "m_cpi", "0", kProtectedSetting,
     "Physical mouse counts per inch for Brask Live input normalization; zero preserves count-based input.",
     FloatRange("0", "100000")},
    {&inputCvars.debugMove, "cl_debugMove", "0", 0,
     "Prints a graph of view angle deltas.\n 0: Disabled\n 1: Yaw\n 2: Pitch", IntegerRange("0", "2")},
};

}  // namespace

// A new setting needs a row in the table and, if input code reads it, a member in InputCvars.
void CL_RegisterInputCvars() { Cvar_RegisterAll(kCvars); }
