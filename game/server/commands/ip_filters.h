#pragma once

#include <string_view>

/// Takes the list from g_banIPs.
void G_LoadIPFilters();
/// Whether a connection from the address is refused.
bool G_IsAddressFiltered(std::string_view address);
