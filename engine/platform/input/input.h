#pragma once

#include <cstdint>

// The input devices. What they report reaches the client as queued system events.

/// Once before each frame of a program that is not dedicated.
void IN_RunFrame();

/// The system's cursor, in pixels of the desktop. Both return whether they succeeded.
bool IN_SetCursorPosition(int x, int y);
bool IN_GetCursorPosition(int& x, int& y);

constexpr int32_t IN_ClampToInt(int64_t value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}
constexpr int32_t IN_SaturatingAddInt(int32_t a, int32_t b) { return IN_ClampToInt(int64_t{a} + b); }
