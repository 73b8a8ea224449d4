#pragma once

#include "engine/client/input/keys.h"

inline bool CL_WebUIHasKeyboard() { return CL_KeyCatcherHas(kKeyCatchWebUi) && !CL_KeyCatcherHas(kKeyCatchConsole); }

/// Drops the first half of a character whose second half has not come.
void CL_ForgetPendingSurrogate();
