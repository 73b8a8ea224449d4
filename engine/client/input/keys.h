#pragma once

#include "abi/common/keys.h"

// Decides who gets a key, a character or the pointer.

void CL_KeyEvent(int key, bool down, unsigned time);
/// UTF-16 surrogates may arrive one by one.
void CL_TextInputEvent(int codePoint);
/// In window pixels.
void CL_MenuPointerEvent(int x, int y);

void CL_ReleaseAllKeys();
/// Events were lost: releases everything and drops the motion that is waiting.
void CL_ClearInputState();
/// Releases the mouse's buttons, and the joystick's whose bits are set.
void CL_ReleaseDeviceButtons(int auxMask);

/// The kKeyCatch bits. Changing any but kKeyCatchPassive releases all keys.
int CL_GetKeyCatcher();
void CL_SetKeyCatcher(int bits);

void CL_ToggleMenu_f();
