#pragma once

#include "abi/net/address.h"

void CL_Rcon_f();
/// Whether the last rcon command went there.
bool CL_IsRconTarget(const net_address_t& address);
