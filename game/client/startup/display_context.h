#pragma once

#include "game/menu/display_context.h"

/// The one through which the menu system reaches the client game.
DisplayContext& CG_DisplayContext();
/// Fills it afresh, without assets, and binds it.
void CG_BindDisplayContext();
