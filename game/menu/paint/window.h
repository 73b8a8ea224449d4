#pragma once

#include "game/menu/records.h"

/// Paints the body and the border.
void Window_Draw(MenuWindow& window, const MenuFade& fade);
