#pragma once

#include "game/client/state/client_entity.h"

// Numbers that rise from where the player has hit someone.

void CG_AddDamagePlum(const ClientEntity& event);
void CG_DrawDamagePlums();
void CG_ClearDamagePlums();
