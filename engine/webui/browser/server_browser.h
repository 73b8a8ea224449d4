#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "abi/net/address.h"
#include "abi/steam/records.h"

struct BrowserServerEntry;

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

// What the page is told of one server.
/// From its info string; `ip` in host order.
void CL_WebHost_PublishServerDetails(const net_address_t* address, uint32_t ip, uint16_t port, const char* info,
                                     int ping);
void CL_WebHost_PublishSteamServerDetails(const ZarnSteamServerInfo& server, uint32_t ip, uint16_t port,
                                          const char* idText);
/// A player line of a status answer: score, time and quoted name.
void CL_WebHost_PublishServerPlayer(const char* line);
void CL_WebHost_PublishServerRule(const char* key, const char* value);
void CL_WebHost_PublishRulesFromInfo(const char* info);
void CL_WebHost_PublishPlayersEnd();
void CL_WebHost_PublishPlayersFailed();
void CL_WebHost_PublishRulesEnd();
void CL_WebHost_PublishRulesFailed();

/// In the local, the internet and the favourite list, in that order; null when none holds it.
BrowserServerEntry* CL_WebHost_FindServerEntry(const net_address_t& address);
/// "a.b.c.d:port" of a host-order IPv4 number.
void CL_WebHost_FormatIpPort(uint32_t ip, uint16_t port, char* dst, size_t size);
/// "ip_port": the page's id of a server.
void CL_WebHost_FormatServerId(uint32_t ip, uint16_t port, char* dst, size_t size);
/// The host-order IPv4 number of an address; 0 for another family.
uint32_t CL_WebHost_AddressIPv4(const net_address_t& address);
