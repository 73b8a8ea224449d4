/*
 * Reads the mouse through DirectInput, taking buttons and wheel from buffered events and movement
 * from the device state. IN_InitDirectInput opens the device and IN_AcquireDirectInput must follow
 * before readings can succeed. IN_ReadDirectInput then drains the events into the input queue and
 * returns the movement. Both kinds of reading pass through IsGoodReading, which uses residue to
 * report a run of faults once.
 */
#include "engine/platform/win32/desktop/main_window.h"
// These need the declarations of windows.h. The oldest interface is in every Windows.
#define DIRECTINPUT_VERSION 0x0300
#include <dinput.h>

#include <array>
#include <utility>

#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/desktop/mouse.h"
#include "engine/platform/win32/system/instance.h"

namespace {

constexpr DWORD kBufferedEvents = 512;
constexpr DWORD kButtonDown = 0x80;

// The layout in which DirectInput delivers the state, as described to it by SetDataFormat. Events
// name their source by its offset in here, so QueueEvent depends on the order of the fields. The
// total size must stay a multiple of four.
struct MouseState {
    LONG x, y, wheel;
    std::array<BYTE, 8> buttons;
};

void* library;
IDirectInputA* directInput;
IDirectInputDeviceA* mouse;
DeviceResidue residue;

bool SetDataFormat() {
    constexpr DWORD kAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE;
    // Lets a mouse without a wheel, or with fewer than eight buttons, still accept the format.
    constexpr DWORD kOptional = 0x80000000;
    constexpr DWORD kAxes = 3;
    std::array<DIOBJECTDATAFORMAT, kAxes + sizeof(MouseState::buttons)> fields = {{
        {&GUID_XAxis, offsetof(MouseState, x), kAxis},
        {&GUID_YAxis, offsetof(MouseState, y), kAxis},
        {&GUID_ZAxis, offsetof(MouseState, wheel), kAxis | kOptional},
    }};
    for (DWORD i = 0; i < sizeof(MouseState::buttons); ++i) {
        fields[kAxes + i] = {nullptr, DWORD{offsetof(MouseState, buttons)} + i,
                             DIDFT_BUTTON | DIDFT_ANYINSTANCE | kOptional};
    }
    // Relative axes make x and y the movement since the last reading, which is what
    // IN_ReadDirectInput returns.
    const DIDATAFORMAT format = {sizeof(format),     sizeof(fields[0]), DIDF_RELAXIS,
                                 sizeof(MouseState), fields.size(),     fields.data()};
    return SUCCEEDED(mouse->SetDataFormat(&format));
}

/// Null, or what went wrong.
const char* OpenMouse() {
    // A failure further down leaves what was opened so far in the globals, and IN_InitDirectInput
    // then releases it.
    library = Sys_LoadLibrary("dinput.dll");
    if (!library) return "Couldn't load dinput.dll";
    HRESULT(WINAPI * create)(HINSTANCE, DWORD, IDirectInputA**, IUnknown*) = nullptr;
    if (!Sys_BindSymbol(library, "DirectInputCreateA", create)) return "Couldn't get DI proc addr";
    if (FAILED(create(Sys_InstanceHandle(), DIRECTINPUT_VERSION, &directInput, nullptr)))
        return "iDirectInputCreate failed";
    if (FAILED(directInput->CreateDevice(GUID_SysMouse, &mouse, nullptr))) return "Couldn't open DI mouse device";
    if (!SetDataFormat()) return "Couldn't set DI mouse format";
    if (FAILED(mouse->SetCooperativeLevel(mainWindow.handle, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
        return "Couldn't set DI coop level";
    // Without a buffer size the device keeps no events for GetDeviceData. It has to be set before
    // the device is acquired.
    const DIPROPDWORD size = {{sizeof(size), sizeof(size.diph), 0, DIPH_DEVICE}, kBufferedEvents};
    return FAILED(mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph)) ? "Couldn't set DI buffersize" : nullptr;
}

bool IsGoodReading(HRESULT result) {
    if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) mouse->Acquire();
    // An overflow is a success code, so FAILED alone would miss it. Even if the device was
    // acquired again above, this reading counts as bad and the next call tries anew.
    if (FAILED(result) || result == DI_BUFFEROVERFLOW) {
        residue.Fault();
        return false;
    }
    residue.resetQueued = false;
    return true;
}

void QueueEvent(const DIDEVICEOBJECTDATA& event) {
    // Skips the x and y events at offsets 0 and 4, since their movement is read from the state
    // instead.
    if (event.dwOfs < offsetof(MouseState, wheel)) return;
    IN_QueueAbsolutePosition(true);
    if (event.dwOfs == offsetof(MouseState, wheel))
        return IN_QueueWheelNotches(residue.wheel.Add(static_cast<int>(event.dwData)));
    // Buttons begin at offset 12, so an event at offset 13 is button 1.
    IN_QueueMouseButton(static_cast<int>(event.dwOfs - offsetof(MouseState, buttons)), event.dwData & kButtonDown);
}

}  // namespace

bool IN_InitDirectInput() {
    IN_ReleaseDirectInput();
    Com_DeveloperPrintf("Initializing DirectInput...\n");
    const char* failure = OpenMouse();
    Com_DeveloperPrintf("%s\n", failure ? failure : "DirectInput initialized.");
    if (failure) IN_ReleaseDirectInput();
    return !failure;
}

bool IN_HasDirectInput() { return mouse != nullptr; }

void IN_ReleaseDirectInput() {
    // The device goes before the interface that made it, and the library last, because the code of
    // both lives there. Clearing each pointer makes a second call harmless.
    if (mouse) std::exchange(mouse, nullptr)->Release();
    if (directInput) std::exchange(directInput, nullptr)->Release();
    Sys_FreeLibrary(std::exchange(library, nullptr));
}

bool IN_AcquireDirectInput() {
    // Drops any part of a wheel notch left from before, and lets a new fault queue its reset.
    residue = {};
    return mouse && SUCCEEDED(mouse->Acquire());
}

void IN_UnacquireDirectInput() {
    if (mouse) mouse->Unacquire();
}

PointerPosition IN_ReadDirectInput() {
    while (true) {
        DIDEVICEOBJECTDATA event;
        DWORD count = 1;
        // Takes one event at a time until the count comes back as zero. The device must exist
        // here, as the pointer is not tested.
        if (!IsGoodReading(mouse->GetDeviceData(sizeof(event), &event, &count, 0))) return {};
        if (count == 0) break;
        QueueEvent(event);
    }
    MouseState state = {};
    if (!IsGoodReading(mouse->GetDeviceState(sizeof(state), &state))) return {};
    return {state.x, state.y};
}
