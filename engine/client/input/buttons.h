#pragma once

#include <cstdint>

// The buttons, and the "+" and "-" commands that press and release them.

constexpr int kActionButtonCount = 16;

enum ButtonIndex {
    kInputLeft,
    kInputRight,
    kInputForward,
    kInputBack,
    kInputLookUp,
    kInputLookDown,
    kInputMoveLeft,
    kInputMoveRight,
    kInputStrafe,
    kInputSpeed,
    kInputMoveUp,
    kInputMoveDown,
    kInputMouseLook,
    kInputFirstAction,  ///< These become the bits of a user command's buttons.
    kInputButtonCount = kInputFirstAction + kActionButtonCount,
};

void CL_AddButtonCommands();
void CL_RemoveButtonCommands();

bool CL_ButtonActive(ButtonIndex button);
/// How much of this command's time the button was held for, in 0..1. Asking again in the same frame gives 0.
float CL_KeyState(ButtonIndex button);
/// The bits of the action buttons that were down at any time since the last call.
int32_t CL_TakeActionButtons();

void IN_ReleaseKeyFromButtons(int key);
void CL_ClearButtonStates();

constexpr int kUntaggedCommand = -1;  ///< It was typed, or comes from a script.
constexpr int kStaleCommand = -2;     ///< Its key has been released by force since.
/// The key whose binding queued the button command that is running, or one of the two above.
int CL_KeyForCurrentButtonCommand();
