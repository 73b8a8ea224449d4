#pragma once

#include "abi/renderer/handles.h"

// Keeps what the modules say about a map's advertisement cells, and answers the renderer's questions about them.
// Nothing supplies advertisements. Cell numbers start at 1; 0 is none.

// From the modules.
void CL_AdvertBridge_InitCGame();
void CL_AdvertBridge_ShutdownCGame();
void CL_AdvertBridge_CGameRefresh();
void CL_AdvertBridge_InitUiNotice();
void CL_AdvertBridge_SetFrame(int frame);
void CL_AdvertBridge_SetActiveCell(int cell);
void CL_AdvertBridge_ActivateCell(int cell);
void CL_AdvertBridge_ClearActivated();
/// Lets an advertisement's hold on the pointer go.
void CL_AdvertBridge_ClearHold();
void CL_AdvertBridge_SetLabel(const char* text);
/// Registers the name as a shader without mipmaps.
ShaderHandle CL_AdvertBridge_ResolveCell(const char* name);

// From the client.
void CL_AdvertBridge_Refresh();
void CL_AdvertBridge_PublishStatus();
/// False while an advertisement holds the pointer back.
bool CL_AdvertBridge_InputAllowed();

// From the renderer.
void CL_AdvertBridge_FrameUpdate();
/// An AdCellDisplay.
int CL_AdvertBridge_CellState(int cell);
void CL_AdvertBridge_CellStateText(int cell, char* buffer, int size);
int CL_AdvertBridge_StatusLineCount();
void CL_AdvertBridge_OverlayStatusLine(int line, char* buffer, int size);
void CL_AdvertBridge_BridgeStatusLine(int line, char* buffer, int size);
