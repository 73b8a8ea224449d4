#pragma once

#include "abi/client/cgame_api.h"

/// Takes the engine's services and gives the module's own.
const CGameExportTable& CG_BindEngine(const CGameImportTable* imports);

/// The client that was under the crosshair within the last second, or -1.
int CG_CrosshairClient();
/// Whoever last hurt the viewed player, or -1. The server chooses the number: check it before it indexes anything.
int CG_LastAttackerClient();
/// Whether the player has muted that client's account.
bool CG_ClientMuted(int clientNum);
