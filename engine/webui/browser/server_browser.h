#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "abi/net/address.h"
#include "abi/steam/records.h"

// The page's server browser: refreshes by the page's mode, from a Steam server list or the engine's own browsing;
// one server's details, rules and players; the favourites and their cache file. The packet hooks are in webui.h.

/// The sources of the client's server lists.
enum ServerListSource : int32_t { kServerSourceLocal = 0, kServerSourceGlobal = 2, kServerSourceFavorites = 3 };

bool CL_WebHost_RefreshServers(int mode);
void CL_WebHost_BeginServerRefresh(int mode, int source, bool resetAnswers);
/// Every host frame.
void CL_WebHost_CheckServerRefresh();
void CL_WebHost_FinishServerRefresh();
/// The "refreshservers" request: the last mode again.
void CL_WebHost_RepeatServerRefresh();
/// "host\nport".
void CL_WebHost_QueryServerDetails(std::string_view hostPort);
void CL_WebHost_ResetServerQuery();
/// Ends a details query whose deadline has passed.
void CL_WebHost_ExpireServerQuery();
/// The server-list events of the Steam provider.
void CL_WebHost_OnSteamServerEvent(const ZarnSteamEvent& event);
/// "host\nport\nadd".
bool CL_WebHost_SetFavoriteServer(std::string_view payload);
void CL_WebHost_SaveServerCache();
