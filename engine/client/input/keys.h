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
inline bool CL_KeyCatcherHas(int bits) { return (CL_GetKeyCatcher() & bits) != 0; }
/// Whether something other than the bindings has the keys.
inline bool CL_GameplayInputBlocked() { return CL_KeyCatcherHas(~kKeyCatchPassive); }

bool CL_AnyKeyDown();

/// What the escape key does: it closes whatever has the keys, opens the menu, or gives up what is going on.
void CL_ToggleMenuInternal(bool sendRelease, unsigned time);
void CL_ToggleMenu_f();
