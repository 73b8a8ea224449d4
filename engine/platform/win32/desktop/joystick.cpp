/*
 * Finds the first joystick that answers and reads it through the multimedia joystick functions of
 * Windows. IN_OpenJoystick searches, asks for the capabilities and turns them into a layout of
 * axes, buttons and POV. The number of the joystick stays in a file-wide variable that
 * IN_ReadJoystick polls, so reading belongs after a successful open.
 */
#include <windows.h>
// This needs the declarations of windows.h.
#include <mmsystem.h>

#include "engine/common/print.h"
#include "engine/platform/input/native.h"

namespace {

UINT device;

MMRESULT Poll(DWORD what, JOYINFOEX& info) {
    // joyGetPosEx needs the size and the flags set before each call; the other members start at
    // zero.
    info = {sizeof(info), what};
    return joyGetPosEx(device, &info);
}

void Describe(const JOYCAPSA& has) {
    Com_DeveloperPrintf("Joystick found.\n");
    Com_DeveloperPrintf("Pname: %s\n", has.szPname);
    Com_DeveloperPrintf("OemVxD: %s\n", has.szOEMVxD);
    Com_DeveloperPrintf("RegKey: %s\n", has.szRegKey);
    Com_DeveloperPrintf("Numbuttons: %i / %i\n", has.wNumButtons, has.wMaxButtons);
    Com_DeveloperPrintf("Axis: %i / %i\n", has.wNumAxes, has.wMaxAxes);
    Com_DeveloperPrintf("Caps: 0x%x\n", has.wCaps);
    Com_DeveloperPrintf(has.wCaps & JOYCAPS_HASPOV ? "HASPOV\n" : "no POV\n");
}

bool FindDevice() {
    const UINT count = joyGetNumDevs();
    if (count == 0) {
        Com_DeveloperPrintf("joystick not found -- driver not present\n");
        return false;
    }
    MMRESULT error = JOYERR_NOERROR;
    // Counts in the shared variable because Poll reads it. The search stops at the first joystick
    // that answers, and the position read here is discarded.
    for (device = 0; device < count; ++device) {
        JOYINFOEX info;
        error = Poll(JOY_RETURNCENTERED, info);
        if (error == JOYERR_NOERROR) return true;
    }
    // The code printed is that of the last number tried.
    Com_DeveloperPrintf("joystick not found -- no valid joysticks (%x)\n", error);
    return false;
}

}  // namespace

std::optional<JoystickLayout> IN_OpenJoystick() {
    if (!FindDevice()) return std::nullopt;
    JOYCAPSA has = {};
    if (const MMRESULT error = joyGetDevCapsA(device, &has, sizeof(has)); error != JOYERR_NOERROR) {
        Com_DeveloperPrintf("joystick not found -- invalid joystick capabilities (%x)\n", error);
        return std::nullopt;
    }
    Describe(has);
    const auto reports = [&](UINT capability) { return (has.wCaps & capability) != 0; };
    // X and Y have no capability flag, so the number of axes decides about them.
    return JoystickLayout{{has.wNumAxes > kJoyX, has.wNumAxes > kJoyY, reports(JOYCAPS_HASZ), reports(JOYCAPS_HASR),
                           reports(JOYCAPS_HASU), reports(JOYCAPS_HASV)},
                          static_cast<int>(has.wNumButtons),
                          reports(JOYCAPS_HASPOV)};
}

unsigned IN_ReadJoystick(JoystickReading& reading, bool& unplugged) {
    JOYINFOEX info;
    const MMRESULT error = Poll(JOY_RETURNALL, info);
    unplugged = error == JOYERR_UNPLUGGED;
    // Filled in even when the poll has failed, so the returned code must be checked before the
    // values are used. JOYERR_NOERROR is 0.
    reading = {{LOWORD(info.dwXpos), LOWORD(info.dwYpos), LOWORD(info.dwZpos), LOWORD(info.dwRpos), LOWORD(info.dwUpos),
                LOWORD(info.dwVpos)},
               info.dwButtons,
               LOWORD(info.dwPOV)};
    return error;
}
