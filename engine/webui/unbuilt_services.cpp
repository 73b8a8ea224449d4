#include "engine/webui/webui.h"

// The page's server browser is not built yet: the page claims no server answer.

bool CL_WebHost_OnServerStatusPacket(const net_address_t&, const char*) { return false; }
void CL_WebHost_OnServerInfoPacket(const net_address_t&, const char*, int) {}
void CL_WebHost_OnServerRulesText(const net_address_t&, const char*) {}
void CL_WebHost_OnServerStatusTimeout(const net_address_t&) {}
