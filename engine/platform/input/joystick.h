#pragma once

#include <array>
#include <cstdint>

enum JoystickAxis { kJoyX, kJoyY, kJoyZ, kJoyR, kJoyU, kJoyV, kJoyAxisCount };

/// What a joystick has.
struct JoystickLayout {
    std::array<bool, kJoyAxisCount> hasAxis;
    int buttonCount;
    bool hasHat;
};

constexpr int kJoyAxisCentre = 0x8000;
/// The hat points in hundredths of a degree, clockwise from forward.
enum HatAngle : int { kHatForward = 0, kHatRight = 9000, kHatBack = 18000, kHatLeft = 27000, kHatCentred = 0xFFFF };

struct JoystickReading {
    std::array<int, kJoyAxisCount> axes;  ///< 0 to 65535.
    uint32_t buttons;
    int hat;
};

void IN_StartJoystick();
void IN_JoyFrame();
/// What is still held is sent again with the next frame.
void IN_ClearJoystickState();

/// A deflection of -1..1 as a move of -127..127.
int IN_JoyMoveAxis(float deflection, float deadzone, float scale);
/// A deflection as counts of a mouse.
int IN_JoyViewAxis(float deflection, float deadzone, float sensitivity, float acceleration, bool invert);
