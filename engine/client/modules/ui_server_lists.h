#pragma once

#include "abi/client/server_browser.h"

// The user interface's view of the server browser; UIImportTable says what each does. An index may be any slot of a
// list, also one past its count.

int CL_UIImport_ServerCount(int source);
void CL_UIImport_ServerAddressInto(int source, int index, char* buffer, int size);
void CL_UIImport_ServerInfoInto(int source, int index, char* buffer, int size);
int CL_UIImport_ServerPing(int source, int index);
int CL_UIImport_CompareServers(int source, int column, int reverse, int first, int second);

void CL_UIImport_MarkServerVisible(int source, int index, int visible);
int CL_UIImport_IsServerVisible(int source, int index);
void CL_UIImport_ResetPings(int source);

AddServerResult CL_UIImport_AddServer(int source, const char* name, const char* address);
void CL_UIImport_RemoveServer(int source, const char* address);

void CL_UIImport_PingSlotStatus(int slot, char* address, int size, int* ping);
void CL_UIImport_PingSlotInfo(int slot, char* buffer, int size);
int CL_UIImport_ServerStatusInto(const char* address, char* buffer, int size);
