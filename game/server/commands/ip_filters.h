#pragma once

#include <string_view>

/// Takes the list from g_banIPs.
void G_LoadIPFilters();
/// Whether a connection from the address is refused.
bool G_IsAddressFiltered(std::string_view address);

// Each takes a mask such as "192.168.*.*", whose missing parts match anything, and rewrites g_banIPs.
void G_AddIPFilter(std::string_view text);
void G_RemoveIPFilter(std::string_view text);
