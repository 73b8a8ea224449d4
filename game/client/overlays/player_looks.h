#pragma once

#include "abi/renderer/handles.h"
#include "base/math/color.h"
#include "game/shared/items/items.h"

// The colours, names and icons by which the HUD tells players apart.

const Color& CG_TeamTextColor(int team);
/// Red at nothing, yellow at the maximum, white at twice that.
Color CG_RatioColour(float value, float maximum);
/// CG_RatioColour against the health that the client starts with.
Color CG_HealthTint(int clientNum, int health);
/// The item that gives a powerup, or null.
const ItemRecord* CG_PowerupItem(int powerup);
/// The icon of the first powerup among `powerups` that a player's icon shows, or 0. Flight and the frozen state
/// have none.
ShaderHandle CG_FirstPowerupIcon(int powerups);
/// Removes the codes "^0" to "^7" and the control characters, in place. Other letters stay.
void CG_StripColours(char* text);
