#pragma once

#include <string_view>

#include "abi/net/address.h"

/// Reads the rules of the file that sv_filter names. Without the file nobody is refused.
void SV_LoadFilter();
/// The same from a text; `source` is for the warnings.
void SV_ParseFilter(const char* text, const char* source);
/// The reason of the first rule that refuses the client, or null. The host of a game and its bots always pass.
const char* SV_FilterRefusal(const net_address_t& address, std::string_view userinfo);
