#pragma once

void CG_InitClientGame(int serverMessageNumber, int serverCommandSequence, int clientNum);
void CG_ShutdownClientGame();

/// Runs CG_UpdateClientInfo for every client that is present.
void CG_RefreshAllClientInfo();
void CG_BuildSpectatorList();
