#pragma once

#include "game/menu/host.h"
#include "game/menu/input/interaction.h"

/// Whether this key changes the value of a slider, a toggle or a choice.
inline bool Item_IsActivatedBy(const MenuItem& item, int key) {
    return (key == kKeyEnter || IsMouseButton(key)) && item.cvar && item.HasAny(kWindowFocused) &&
           item.rect.Contains(Menu_Cursor());
}
