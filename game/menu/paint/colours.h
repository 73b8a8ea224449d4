#pragma once

#include "game/menu/records.h"

// The colours that change with time.

/// Each channel is limited to 0..1.
Color Menu_LerpColor(const Color& from, const Color& to, float fraction);
/// Swings between the two colours.
Color Menu_PulseColour(const Color& high, const Color& low);
/// Swings between the colour and a slightly darker one.
Color Menu_PulseColour(const Color& colour);

/// Whether an animation's next step is due; if so, the one after it is set for `interval` milliseconds from now.
bool Window_TakeStep(MenuWindow& window, int interval);
/// Moves an alpha on while the window fades in or out.
void Window_Fade(MenuWindow& window, const MenuFade& fade, float& alpha);

/// `resting`, unless the item is focused, blinks or is disabled.
Color Item_StateColour(const MenuItem& item, const Color& resting);
/// Also moves the item's fade on.
Color Item_PickTextColour(MenuItem& item);
/// For the value that a control shows after its label.
Color Item_ValueColour(const MenuItem& item);
